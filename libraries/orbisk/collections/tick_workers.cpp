/*
 * Keeps one thread waiting for jobs, with m_Job as the state that both sides share under m_Lock.
 * Start waits out the earlier job, fills m_Job and wakes Serve, which empties it once the job has
 * returned and so releases Join. Stop raises m_Stopping and joins the thread.
 */
#include "collections/tick_workers.h"

#include <system_error>
#include <utility>

namespace orbisk {

bool TickWorker::Start(std::function<void()> job, const ThreadStarter& startThread)
{
    Join();
    if (!m_Thread.joinable()) {
        try {
            m_Thread = startThread ? startThread([this] { Serve(); }) : std::thread([this] { Serve(); });
        } catch (const std::system_error&) {
            return false;
        }
        if (!m_Thread.joinable())
            return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Job = std::move(job);
    }
    m_Changed.notify_all();
    return true;
}

void TickWorker::Join()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return !m_Job; });
}

void TickWorker::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
    m_Stopping = false;
}

void TickWorker::Serve()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
        m_Changed.wait(lock, [this] { return m_Stopping || m_Job; });
        // A job already handed goes before m_Stopping, so Stop lets it finish before the thread
        // leaves.
        if (!m_Job)
            return;
        std::function<void()> job = m_Job;
        lock.unlock();
        job();
        lock.lock();
        m_Job = nullptr;
        m_Changed.notify_all();
    }
}

} // namespace orbisk
