/*
 * Runs a callback periodically on a thread that sleeps to absolute deadlines. Start ends any
 * earlier run, then launches Loop; a run ends through Stop or when OnTick returns false, and both
 * paths meet in EndRun. The mutex guards starting and joining, while the atomics let the tick
 * thread finish without it.
 */
#include "collections/multimedia_timer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace orbisk {

namespace {

int64_t Nanoseconds(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

timespec Timespec(int64_t nanoseconds)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    t.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    return t;
}

} // namespace

CMultimediaTimer::~CMultimediaTimer()
{
    Stop();
    std::lock_guard<std::mutex> lock(m_Lock);
    JoinUnlessSelf();
}

bool CMultimediaTimer::Start(uint32_t delayMs, int& error, uint32_t resolutionMs)
{
    error = 0;
    // Must come before the lock, because Stop takes the same non-recursive mutex.
    Stop();
    std::lock_guard<std::mutex> lock(m_Lock);
    JoinUnlessSelf();
    m_Resolution = std::clamp(resolutionMs, kMinPeriodMs, kMaxPeriodMs);
    m_Delay = std::clamp(delayMs, kMinPeriodMs, kMaxPeriodMs);
    m_StopRequested = false;
    // Set before the thread exists, so a first tick that ends the run finds it true and EndRun
    // does its work.
    m_Running = true;
    if (m_Callback)
        m_Callback->OnStart();
    try {
        m_Thread = std::thread(&CMultimediaTimer::Loop, this, m_Delay.load());
    } catch (const std::system_error& e) {
        m_Running = false;
        m_Delay = 0;
        m_Resolution = 0;
        error = e.code().value() != 0 ? e.code().value() : EAGAIN;
        return false;
    }
    return true;
}

void CMultimediaTimer::Stop()
{
    m_StopRequested = true;
    EndRun();
    // Waiting for the lock here could deadlock: its holder may be joining this very thread.
    if (std::this_thread::get_id() == m_TickThread.load())
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    JoinUnlessSelf();
}

void CMultimediaTimer::EndRun()
{
    // The exchange lets just one of several callers through, so OnStop runs once per run.
    if (m_Running.exchange(false)) {
        if (m_Callback)
            m_Callback->OnStop();
        m_Delay = 0;
        m_Resolution = 0;
    }
}

void CMultimediaTimer::JoinUnlessSelf()
{
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
        m_Thread.join();
}

void CMultimediaTimer::Loop(uint32_t delayMs)
{
    m_TickThread = std::this_thread::get_id();
    m_MissedPeriods = 0;
    const int64_t period = static_cast<int64_t>(delayMs) * 1000000;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    // Deadlines stay on the grid start + k periods, so the ticks keep the
    // clock's rate however late each one wakes.
    int64_t next = Nanoseconds(start);
    for (;;) {
        next += period;
        const timespec deadline = Timespec(next);
        // A signal can cut the sleep short; the deadline is absolute, so sleeping again adds no
        // delay. Stop does not wake it and may wait a full period.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        if (m_StopRequested)
            break;
        const bool keepGoing = !m_Callback || m_Callback->OnTick();
        if (!keepGoing || m_StopRequested)
            break;
        // Deadlines a long tick overran are skipped whole, not caught up in a
        // burst of late ticks; they are counted.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t late = Nanoseconds(now) - next;
        // With a 20 ms period and a tick ending 50 ms after its deadline, two periods are skipped
        // and the next deadline is 60 ms after the old one.
        if (late >= period) {
            const int64_t skipped = late / period;
            next += skipped * period;
            m_MissedPeriods += skipped;
        }
    }
    EndRun();
}

} // namespace orbisk
