#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <unistd.h>

namespace orbisk::test {

// A disk with room for `capacity` more bytes over every file written through
// Writer(): the write that reaches the limit is cut short, every later one
// fails with ENOSPC, as a real disk that fills up behaves. Any thread.
class FullDisk
{
public:
    explicit FullDisk(size_t capacity) : m_State(std::make_shared<State>()) { m_State->room = capacity; }

    std::function<ssize_t(int, const void*, size_t)> Writer() const
    {
        return [state = m_State](int fd, const void* data, size_t size) -> ssize_t {
            std::lock_guard<std::mutex> lock(state->lock);
            const size_t n = std::min(size, state->room);
            if (n == 0) {
                ++state->refused;
                errno = ENOSPC;
                return -1;
            }
            const ssize_t written = ::write(fd, data, n);
            if (written > 0)
                state->room -= static_cast<size_t>(written);
            return written;
        };
    }
    // From now on the disk has room for `room` more bytes.
    void SetRoom(size_t room)
    {
        std::lock_guard<std::mutex> lock(m_State->lock);
        m_State->room = room;
    }
    // Writes refused for want of room.
    size_t Refused() const
    {
        std::lock_guard<std::mutex> lock(m_State->lock);
        return m_State->refused;
    }

private:
    struct State
    {
        std::mutex lock;
        size_t room = 0;
        size_t refused = 0;
    };
    std::shared_ptr<State> m_State;
};

} // namespace orbisk::test
