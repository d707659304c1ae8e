#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace orbisk {

// Threads started once and kept for data-parallel loops, so a loop of a few
// hundred microseconds can use them without paying for starting threads.
// The calling thread always takes part in its own loop: a loop finishes even
// when every worker is busy elsewhere, or when no worker could be started,
// and loops may be nested or run from several threads at once.
class WorkerPool
{
public:
    // How a worker is started; std::system_error when it cannot be.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    // Starts up to `workers` threads; those that cannot be started are left out.
    explicit WorkerPool(int workers, const ThreadStarter& start = {});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // One worker per processor this process may run on beside the calling
    // thread, for the whole process.
    static WorkerPool& Shared();
    // The processors this process may run on: a program pinned to some, or
    // confined to them, has fewer than the machine, and threads beyond them
    // only take turns (a loop then waits for the one that lost its turn).
    static int Processors();

    int Workers() const { return static_cast<int>(m_Threads.size()); }

    // Calls body(i) for every i in [0, count) on the calling thread and on at
    // most threads - 1 workers, and returns when every call has returned. The
    // first exception a call throws is rethrown here once the others ended;
    // indices not yet begun are then skipped.
    void ParallelFor(size_t count, int threads, const std::function<void(size_t)>& body);

private:
    struct Loop;

    // Held for a few instructions at a time: a thread that finds it taken
    // spins rather than sleeping, since being woken takes far longer.
    class SpinLock
    {
    public:
        void lock();
        void unlock() { m_Taken.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> m_Taken{false};
    };

    void Serve();
    std::shared_ptr<Loop> TakeLoop();

    SpinLock m_QueueLock;
    std::deque<std::shared_ptr<Loop>> m_Queue;
    std::atomic<size_t> m_Queued{0};   // m_Queue's size, read without the lock
    std::atomic<uint32_t> m_Posted{0}; // counts queuings and the stop; idle workers sleep on it
    std::atomic<int> m_Sleepers{0};
    std::atomic<bool> m_Stopping{false};
    std::vector<std::thread> m_Threads;
};

} // namespace orbisk
