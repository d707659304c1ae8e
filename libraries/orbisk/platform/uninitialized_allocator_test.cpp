#include "platform/uninitialized_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace orbisk {
namespace {

using Block = std::vector<int, UninitializedAllocator<int>>;
constexpr size_t kHugePageInts = UninitializedAllocator<int>::kHugePageBytes / sizeof(int);

// The flags of the mapping that holds `address`, as the kernel lists them.
std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    bool within = false;
    for (std::string line; std::getline(maps, line);) {
        uintptr_t first = 0;
        uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> first >> dash >> end && dash == '-')
            within = first <= at && at < end;
        else if (within && line.starts_with("VmFlags:"))
            return line;
    }
    return {};
}

// A block keeps its values as it grows and shrinks across the size from
// which it is laid out for huge pages, either way.
TEST(UninitializedAllocator, ValuesOutliveTheBlocksTheyMoveBetween)
{
    for (const size_t small : {size_t{1000}, kHugePageInts - 1}) {
        Block block(small);
        std::iota(block.begin(), block.end(), 7);
        block.resize(3 * kHugePageInts + 5);
        block.shrink_to_fit();
        for (size_t i = 0; i < small; ++i)
            ASSERT_EQ(block[i], static_cast<int>(i) + 7) << small << ' ' << i;
        block.resize(small);
        block.shrink_to_fit();
        for (size_t i = 0; i < small; ++i)
            ASSERT_EQ(block[i], static_cast<int>(i) + 7) << small << ' ' << i;
    }
}

// A block of a huge page or more starts on a huge page's bound in memory
// the kernel is asked to back with huge pages.
TEST(UninitializedAllocator, ALargeBlockAsksForHugePages)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
        GTEST_SKIP() << "this kernel has no huge pages for ordinary memory";
    const Block large(kHugePageInts * 3 / 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.data()) % UninitializedAllocator<int>::kHugePageBytes, 0u);
    EXPECT_NE(MappingFlags(large.data()).find(" hg"), std::string::npos) << MappingFlags(large.data());
}

// A large block freed serves the next block of as many huge pages (a table
// read again a few rows shorter or longer); blocks in use never share memory.
TEST(UninitializedAllocator, AFreedLargeBlockServesTheNextOfItsSize)
{
    const int* freed = nullptr;
    {
        Block table(kHugePageInts * 5 / 2);
        table.back() = 1;
        freed = table.data();
    }
    Block again(kHugePageInts * 5 / 2 + 100);
    EXPECT_EQ(again.data(), freed);
    std::fill(again.begin(), again.end(), 2);
    const Block other(kHugePageInts * 5 / 2, 3);
    EXPECT_NE(other.data(), again.data());
    EXPECT_EQ(std::count(again.begin(), again.end(), 2), static_cast<std::ptrdiff_t>(again.size()));
}

} // namespace
} // namespace orbisk
