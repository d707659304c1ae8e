#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace orbisk {

// How bytes reach a file: like ::write (bytes written, or -1 with errno). The
// files of a test go through one, so that a test of the program can give it a
// disk that fills up.
using FileWriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;

// A file written in whole records (rows, lines). A record lands completely or
// not at all: a write that fails part way is cut back to the end of the last
// whole record, so a full disk never leaves a torn row behind.
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file, or empties an existing one. False when it cannot be opened.
    bool Open(const std::filesystem::path& path, FileWriteFunction write = {});
    bool IsOpen() const { return m_Fd >= 0; }
    // False when the record did not reach the file whole; the file then ends
    // with the record before it.
    bool Append(std::string_view record);
    // False when the file was open and could not be closed cleanly.
    bool Close();
    // errno of the last failure; 0 when none.
    int Error() const { return m_Error; }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    int m_Fd = -1;
    off_t m_Length = 0; // end of the last whole record
    int m_Error = 0;
    std::filesystem::path m_Path;
    FileWriteFunction m_Write;
};

// Writes `bytes` as the whole file `path`: under "<path>.part", renamed over
// `path` once complete, so that the name only ever shows a whole file. On a
// failure nothing is left and `error` (when given) holds errno. A `cancel`
// (if given) set while the file is written stops the writing, and one set by
// the time the file is complete keeps it from being renamed: either way the
// person who cancelled finds `path` as it was (error ECANCELED). An existing
// file the user may not write is left as it is (error EACCES); one replaced
// keeps its permissions.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    const FileWriteFunction& write = {}, int* error = nullptr,
                    const std::atomic<bool>* cancel = nullptr);

// Whether a new file may take the place of `path`: when there is none, or
// when the user may write the one there. False with errno in `error`
// otherwise. `mode` gets the permissions the new file is to keep (0 when
// there is no file).
bool MayReplaceFile(const std::filesystem::path& path, mode_t& mode, int& error);

// The name WriteWholeFile writes under until the file is complete.
std::filesystem::path PartialFilePath(const std::filesystem::path& path);

} // namespace orbisk
