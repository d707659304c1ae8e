#include "platform/file_bytes.h"

#include "platform/worker_pool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace orbisk {

namespace {

// A piece read on one thread: large enough that a call costs nothing beside its copy.
constexpr size_t kPieceBytes = size_t{1} << 20;

// `room` filled from the start of the file open as `fd`, a piece on each
// thread: how many bytes the file had for it.
size_t ReadSideBySide(int fd, std::span<std::byte> room, WorkerPool& pool, int threads)
{
    const size_t pieces = (room.size() + kPieceBytes - 1) / kPieceBytes;
    const auto pieceSize = [&](size_t i) { return std::min(kPieceBytes, room.size() - i * kPieceBytes); };
    std::vector<size_t> got(pieces);
    pool.ParallelFor(pieces, threads, [&](size_t i) {
        got[i] = ReadAt(fd, room.subspan(i * kPieceBytes, pieceSize(i)), static_cast<off_t>(i * kPieceBytes));
    });
    // The file goes as far as its first piece that came short.
    for (size_t i = 0; i < pieces; ++i) {
        if (got[i] < pieceSize(i))
            return i * kPieceBytes + got[i];
    }
    return room.size();
}

} // namespace

size_t ReadAt(int fd, std::span<std::byte> room, off_t offset)
{
    size_t got = 0;
    while (got < room.size()) {
        const ssize_t n = ::pread(fd, room.data() + got, room.size() - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

std::optional<size_t> ReadWholeFile(const std::filesystem::path& path,
                                    const std::function<std::span<std::byte>(size_t size)>& room,
                                    WorkerPool& pool, int threads)
{
    // Opened without waiting, so that a pipe or a device in a file's place
    // never holds the reader: only a regular file has bytes to read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status = {};
    std::optional<size_t> got;
    if (::fstat(fd, &status) == 0) {
        const size_t size =
            S_ISREG(status.st_mode) ? static_cast<size_t>(std::max<off_t>(status.st_size, 0)) : 0;
        got = ReadSideBySide(fd, room(size), pool, threads);
    }
    ::close(fd);
    return got;
}

} // namespace orbisk
