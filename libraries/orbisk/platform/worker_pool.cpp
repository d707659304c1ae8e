#include "platform/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>

#include <sched.h>

namespace orbisk {

namespace {

// Tells the processor that this thread is waiting for another one.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Loops often come in quick succession, a few hundred microseconds apart
// (one per image of a tracking run), and end with the last few calls of a
// loop still running on other threads: a thread that would sleep until one
// of these things happens looks for it a while first, since being woken
// takes longer than it is likely to wait. It looks without calling the
// system (a call is slow on a virtual machine), and now and then gives its
// processor to any other thread that wants it. True when `ready` came true.
template <class Ready> bool AwaitBriefly(Ready ready)
{
    constexpr auto kLookFor = std::chrono::microseconds(500);
    constexpr int kLooksPerRound = 64;
    constexpr int kRoundsPerYield = 8;
    const auto until = std::chrono::steady_clock::now() + kLookFor;
    for (int round = 1;; ++round) {
        for (int i = 0; i < kLooksPerRound; ++i) {
            if (ready())
                return true;
            CpuRelax();
        }
        if (std::chrono::steady_clock::now() >= until)
            return ready();
        if (round % kRoundsPerYield == 0)
            std::this_thread::yield();
    }
}

} // namespace

void WorkerPool::SpinLock::lock()
{
    while (m_Taken.exchange(true, std::memory_order_acquire)) {
        for (int spins = 1; m_Taken.load(std::memory_order_relaxed); ++spins) {
            CpuRelax();
            // The holder may have lost its processor: let it have one.
            if (spins % 256 == 0)
                std::this_thread::yield();
        }
    }
}

struct WorkerPool::Loop
{
    const std::function<void(size_t)>& body;
    const size_t count;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    std::atomic<size_t> done{0}; // calls ended; the owner waits on it for count

    Loop(const std::function<void(size_t)>& work, size_t n) : body(work), count(n) {}

    // Takes indices until none is left. The body is touched only for an index
    // below count, and the owner waits for every such call, so a worker that
    // comes late never reaches a body that has gone.
    void Work()
    {
        size_t ran = 0;
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    body(i);
                } catch (...) {
                    std::lock_guard lock(errorMutex);
                    if (!error)
                        error = std::current_exception();
                    failed = true;
                }
            }
            ++ran;
        }
        if (ran != 0 && done.fetch_add(ran) + ran == count)
            done.notify_all();
    }

    void AwaitDone()
    {
        AwaitBriefly([this] { return done.load() == count; });
        for (size_t seen = done.load(); seen != count; seen = done.load())
            done.wait(seen);
    }
};

WorkerPool::WorkerPool(int workers, const ThreadStarter& start)
{
    for (int i = 0; i < workers; ++i) {
        try {
            if (start)
                m_Threads.push_back(start([this] { Serve(); }));
            else
                m_Threads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            // Fewer workers: the callers' own threads do the rest.
        }
    }
}

WorkerPool::~WorkerPool()
{
    m_Stopping = true;
    ++m_Posted;
    m_Posted.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool(Processors() - 1);
    return pool;
}

int WorkerPool::Processors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::shared_ptr<WorkerPool::Loop> WorkerPool::TakeLoop()
{
    std::lock_guard lock(m_QueueLock);
    if (m_Queue.empty())
        return nullptr;
    std::shared_ptr<Loop> loop = std::move(m_Queue.front());
    m_Queue.pop_front();
    m_Queued = m_Queue.size();
    return loop;
}

void WorkerPool::Serve()
{
    for (;;) {
        // Read before looking at the queue: a loop queued after this
        // reading changes it, and the sleep below does not begin.
        const uint32_t posted = m_Posted.load();
        if (m_Stopping)
            return;
        if (const std::shared_ptr<Loop> loop = TakeLoop()) {
            loop->Work();
            continue;
        }
        if (AwaitBriefly([this] { return m_Queued.load(std::memory_order_relaxed) != 0 || m_Stopping; }))
            continue;
        ++m_Sleepers;
        m_Posted.wait(posted);
        --m_Sleepers;
    }
}

void WorkerPool::ParallelFor(size_t count, int threads, const std::function<void(size_t)>& body)
{
    if (count == 0)
        return;
    const size_t helpers =
        std::min({static_cast<size_t>(std::max(threads, 1) - 1), m_Threads.size(), count - 1});
    if (helpers == 0) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    const auto loop = std::make_shared<Loop>(body, count);
    {
        std::lock_guard lock(m_QueueLock);
        m_Queue.insert(m_Queue.end(), helpers, loop);
        m_Queued = m_Queue.size();
    }
    // A worker counts itself a sleeper before it looks at m_Posted for the
    // last time, so either it sees this change or it is woken here.
    ++m_Posted;
    // As many woken as the loop can use: each woken worker looks for work a
    // while before it sleeps again, time its processor is not free for the
    // threads that have work (on a virtual machine, for the host's other
    // processors too).
    for (size_t woken = 0; woken < helpers && m_Sleepers.load() != 0; ++woken)
        m_Posted.notify_one();
    loop->Work();
    {
        // Entries no worker has taken yet are of no use any more.
        std::lock_guard lock(m_QueueLock);
        std::erase(m_Queue, loop);
        m_Queued = m_Queue.size();
    }
    loop->AwaitDone();
    if (loop->error)
        std::rethrow_exception(loop->error);
}

} // namespace orbisk
