#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

namespace orbisk {

class WorkerPool;

// Bytes of a file open as `fd` read from `offset` into `room`, as far as the
// file goes: how many. Read without a stream: a stream's set-up and seeks cost
// several times the few calls the bytes need.
size_t ReadAt(int fd, std::span<std::byte> room, off_t offset);

// A whole file read into the room `room(size)` gives for its size, its pieces
// side by side on up to `threads` of `pool`'s threads: from the system's cache
// a long test's file is copied several times faster so than on one thread.
// How many bytes were read; nothing when the file cannot be opened. A file
// that shrinks meanwhile is read as far as it goes, one that grows as far as
// it went when opened; a pipe or a device in its place reads as empty.
std::optional<size_t> ReadWholeFile(const std::filesystem::path& path,
                                    const std::function<std::span<std::byte>(size_t size)>& room,
                                    WorkerPool& pool, int threads);

} // namespace orbisk
