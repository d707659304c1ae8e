#pragma once

// Inputs made in a child process, so that making them leaves this process's
// heap as a plain program's: freeing a large temporary here (a rendered
// image's sums) would raise the thresholds at which the allocator gives
// memory back to the system, and the timed code would then be spared the
// page faults a plain program pays when its working memory comes and goes.

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

namespace bench {

// `size` bytes filled by make(bytes) in a child process; held for the
// benchmark's lifetime.
template <class Make> std::span<uint8_t> MadeApart(size_t size, Make&& make)
{
    void* shared = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error("no shared memory for the benchmark's inputs");
    const std::span<uint8_t> bytes(static_cast<uint8_t*>(shared), size);
    const pid_t child = fork();
    if (child == 0) {
        make(bytes.data());
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the benchmark's inputs could not be made");
    return bytes;
}

} // namespace bench
