#include "platform/uninitialized_allocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace orbisk {

namespace {

constexpr size_t kHugePageBytes = UninitializedAllocator<char>::kHugePageBytes;
// What the kept blocks may hold in all: several long tests' tables.
constexpr size_t kKeptBytes = size_t{256} * 1024 * 1024;

// A block's size as it is taken from the system: whole huge pages, so that a
// table read again a few rows longer finds its block again.
size_t HugePagesFor(size_t bytes)
{
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

void FreeBlock(void* block, size_t size) noexcept
{
    ::operator delete(block, size, std::align_val_t(kHugePageBytes));
}

class BlockShelf
{
public:
    void* Take(size_t size)
    {
        std::lock_guard lock(m_Lock);
        const auto kept = std::find_if(m_Blocks.rbegin(), m_Blocks.rend(),
                                       [size](const Block& block) { return block.size == size; });
        if (kept == m_Blocks.rend())
            return nullptr;
        void* const block = kept->start;
        m_Bytes -= size;
        m_Blocks.erase(std::next(kept).base());
        return block;
    }

    void Keep(void* start, size_t size) noexcept
    {
        if (size > kKeptBytes) {
            FreeBlock(start, size);
            return;
        }
        std::lock_guard lock(m_Lock);
        try {
            m_Blocks.push_back({start, size});
        } catch (const std::bad_alloc&) {
            FreeBlock(start, size);
            return;
        }
        m_Bytes += size;
        // The oldest go first.
        auto keptFrom = m_Blocks.begin();
        for (; m_Bytes > kKeptBytes; ++keptFrom) {
            m_Bytes -= keptFrom->size;
            FreeBlock(keptFrom->start, keptFrom->size);
        }
        m_Blocks.erase(m_Blocks.begin(), keptFrom);
    }

private:
    struct Block
    {
        void* start;
        size_t size;
    };
    std::mutex m_Lock;
    std::vector<Block> m_Blocks; // the last freed last
    size_t m_Bytes = 0;
};

// Never destroyed: a table may be freed while the program's statics are.
BlockShelf& Shelf()
{
    static BlockShelf& shelf = *new BlockShelf;
    return shelf;
}

} // namespace

void* TakeLargeBlock(size_t bytes)
{
    const size_t size = HugePagesFor(bytes);
    if (void* kept = Shelf().Take(size))
        return kept;
    void* block = ::operator new(size, std::align_val_t(kHugePageBytes));
    // Only advice: without huge pages the block is an ordinary one.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void ShelveLargeBlock(void* block, size_t bytes) noexcept
{
    Shelf().Keep(block, HugePagesFor(bytes));
}

} // namespace orbisk
