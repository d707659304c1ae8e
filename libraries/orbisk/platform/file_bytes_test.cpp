#include "platform/file_bytes.h"

#include "platform/worker_pool.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace orbisk {
namespace {

// Reads the file into a string, as a table's reader does into its memory.
std::optional<std::string> ReadInto(const std::filesystem::path& path, WorkerPool& pool, int threads)
{
    std::string bytes = "left from before";
    const std::optional<size_t> got = ReadWholeFile(
        path,
        [&bytes](size_t size) {
            bytes.resize(size);
            return std::as_writable_bytes(std::span(bytes));
        },
        pool, threads);
    if (!got)
        return std::nullopt;
    bytes.resize(*got);
    return bytes;
}

// A file is read whole, byte for byte, whether it fits one piece or ends
// part way into its last, on one thread or several.
TEST(FileBytes, AFileIsReadWholeOnAnyThreads)
{
    const test::ScratchFolder folder("file_bytes");
    WorkerPool pool(3);
    for (const size_t size : {size_t{0}, size_t{1}, size_t{1} << 20, (size_t{7} << 19) + 13}) {
        std::string written(size, '\0');
        for (size_t i = 0; i < size; ++i)
            written[i] = static_cast<char>(i * 7 + i / 4096);
        const auto path = folder.Path() / ("bytes" + std::to_string(size));
        std::ofstream(path, std::ios::binary).write(written.data(), static_cast<std::streamsize>(size));
        for (const int threads : {1, 4}) {
            const std::optional<std::string> read = ReadInto(path, pool, threads);
            ASSERT_TRUE(read) << size << ' ' << threads;
            EXPECT_TRUE(*read == written) << size << ' ' << threads;
        }
    }
}

// A file that is not there cannot be read; a pipe in a file's place reads as
// empty at once, even with no writer that would ever end it.
TEST(FileBytes, NoFileOrAPipeInItsPlace)
{
    const test::ScratchFolder folder("file_bytes");
    EXPECT_FALSE(ReadInto(folder.Path() / "none.csv", WorkerPool::Shared(), 2));
    const auto pipe = folder.Path() / "Run1Data.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(ReadInto(pipe, WorkerPool::Shared(), 2), std::string());
}

} // namespace
} // namespace orbisk
