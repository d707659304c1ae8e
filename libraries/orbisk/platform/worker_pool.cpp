#include "platform/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>

namespace orbisk {

struct WorkerPool::Loop
{
    const std::function<void(size_t)>& body;
    const size_t count;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<size_t> done{0}; // calls ended; the owner is told under mutex when all have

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
                    std::lock_guard lock(mutex);
                    if (!error)
                        error = std::current_exception();
                    failed = true;
                }
            }
            ++ran;
        }
        if (ran == 0 || done.fetch_add(ran) + ran != count)
            return;
        std::lock_guard lock(mutex);
        finished.notify_all();
    }
};

namespace {

// Loops often come in quick succession, a few hundred microseconds apart
// (one per image of a tracking run), and end with the last few calls of a
// loop still running on other threads: a thread that would sleep until one
// of these things happens looks for it a while first, since being woken
// takes longer than it is likely to wait.
template <class Ready>
void AwaitBriefly(Ready ready)
{
    constexpr auto kLookFor = std::chrono::microseconds(500);
    const auto until = std::chrono::steady_clock::now() + kLookFor;
    while (!ready() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

} // namespace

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
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool(std::max(1, static_cast<int>(std::thread::hardware_concurrency())) - 1);
    return pool;
}

void WorkerPool::Serve()
{
    for (;;) {
        AwaitBriefly([this] { return m_Queued.load(std::memory_order_relaxed) != 0; });
        std::shared_ptr<Loop> loop;
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            if (m_Queue.empty())
                return;
            loop = std::move(m_Queue.front());
            m_Queue.pop_front();
            m_Queued = m_Queue.size();
        }
        loop->Work();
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
        std::lock_guard lock(m_Mutex);
        m_Queue.insert(m_Queue.end(), helpers, loop);
        m_Queued = m_Queue.size();
    }
    for (size_t i = 0; i < helpers; ++i)
        m_Wake.notify_one();
    loop->Work();
    {
        // Entries no worker has taken yet are of no use any more.
        std::lock_guard lock(m_Mutex);
        std::erase(m_Queue, loop);
        m_Queued = m_Queue.size();
    }
    const auto allDone = [&] { return loop->done == count; };
    AwaitBriefly(allDone);
    {
        std::unique_lock lock(loop->mutex);
        loop->finished.wait(lock, allDone);
    }
    if (loop->error)
        std::rethrow_exception(loop->error);
}

} // namespace orbisk
