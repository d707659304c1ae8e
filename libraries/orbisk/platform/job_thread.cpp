/*
 * Hands jobs from the caller to one lazily started thread through a queue under a mutex. The
 * destructor sets the stop flag before it wakes and joins that thread, so Serve leaves its loop.
 */
#include "platform/job_thread.h"

#include <system_error>

namespace orbisk {

JobThread::JobThread(ThreadStarter start) : m_Start(std::move(start)) {}

JobThread::~JobThread()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
        m_Jobs.clear();
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

bool JobThread::Started()
{
    if (!m_Tried) {
        // Set before the attempt, so a failed start is not tried again for later jobs.
        m_Tried = true;
        try {
            m_Thread = m_Start ? m_Start([this] { Serve(); }) : std::thread([this] { Serve(); });
        } catch (const std::system_error&) {
            // No thread: each job runs when its result is asked for.
        }
    }
    return m_Thread.joinable();
}

void JobThread::Queue(std::function<void()> job)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

void JobThread::Serve()
{
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
        if (m_Stopping)
            return;
        std::function<void()> job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
        // Released while the job runs, so callers can queue more meanwhile.
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace orbisk
