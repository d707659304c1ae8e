#include "platform/output_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbisk {

namespace {

// How much goes to the file between two looks at a cancel.
constexpr size_t kCancelCheckBlock = size_t{1} << 16;

// Writes all of `bytes`, resuming after short writes; errno is kept on failure.
// With a `cancel`, the bytes go in blocks and a cancel set meanwhile stops the
// writing (errno ECANCELED).
bool WriteAll(int fd, std::string_view bytes, const FileWriteFunction& write,
              const std::atomic<bool>* cancel = nullptr)
{
    while (!bytes.empty()) {
        if (cancel && *cancel) {
            errno = ECANCELED;
            return false;
        }
        const size_t size = cancel ? std::min(bytes.size(), kCancelCheckBlock) : bytes.size();
        const ssize_t n = write ? write(fd, bytes.data(), size) : ::write(fd, bytes.data(), size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

OutputFile::~OutputFile()
{
    Close();
}

bool OutputFile::Open(const std::filesystem::path& path, FileWriteFunction write)
{
    Close();
    m_Path = path;
    m_Write = std::move(write);
    m_Length = 0;
    m_Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    m_Error = m_Fd < 0 ? errno : 0;
    return m_Fd >= 0;
}

bool OutputFile::Append(std::string_view record)
{
    if (m_Fd < 0) {
        m_Error = EBADF;
        return false;
    }
    if (WriteAll(m_Fd, record, m_Write)) {
        m_Length += static_cast<off_t>(record.size());
        return true;
    }
    m_Error = errno;
    // Back to the last whole record, and the position with it.
    if (::ftruncate(m_Fd, m_Length) == 0)
        ::lseek(m_Fd, m_Length, SEEK_SET);
    return false;
}

bool OutputFile::Close()
{
    if (m_Fd < 0)
        return true;
    const bool closed = ::close(m_Fd) == 0;
    if (!closed)
        m_Error = errno;
    m_Fd = -1;
    return closed;
}

bool MayReplaceFile(const std::filesystem::path& path, mode_t& mode, int& error)
{
    // A file kept read-only is not replaced; one that is replaced keeps its
    // permissions (a file shared by a group stays the group's).
    struct stat existing = {};
    mode = 0;
    error = 0;
    if (::stat(path.c_str(), &existing) != 0)
        return true;
    if (::access(path.c_str(), W_OK) != 0) {
        error = errno;
        return false;
    }
    mode = existing.st_mode & 07777;
    return true;
}

std::filesystem::path PartialFilePath(const std::filesystem::path& path)
{
    std::filesystem::path partial = path;
    partial += ".part";
    return partial;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, const FileWriteFunction& write,
                    int* error, const std::atomic<bool>* cancel)
{
    mode_t mode = 0;
    int refused = 0;
    if (!MayReplaceFile(path, mode, refused)) {
        if (error)
            *error = refused;
        return false;
    }
    const std::filesystem::path partial = PartialFilePath(path);
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // A disk that keeps no permissions (a FAT stick) still takes the file.
    if (fd >= 0 && mode != 0)
        ::fchmod(fd, mode);
    bool written = fd >= 0 && WriteAll(fd, bytes, write, cancel);
    int failure = written ? 0 : errno;
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written && cancel && *cancel) {
        written = false;
        failure = ECANCELED;
    }
    if (written && ::rename(partial.c_str(), path.c_str()) != 0) {
        written = false;
        failure = errno;
    }
    if (!written && fd >= 0)
        ::unlink(partial.c_str());
    if (error)
        *error = failure;
    return written;
}

} // namespace orbisk
