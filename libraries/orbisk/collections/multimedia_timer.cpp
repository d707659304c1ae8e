#include "collections/multimedia_timer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace orbisk {

namespace {

void AddMs(timespec& t, uint32_t ms)
{
    t.tv_sec += static_cast<time_t>(ms / 1000);
    t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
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
    Stop();
    std::lock_guard<std::mutex> lock(m_Lock);
    JoinUnlessSelf();
    m_Resolution = std::clamp(resolutionMs, kMinPeriodMs, kMaxPeriodMs);
    m_Delay = std::clamp(delayMs, kMinPeriodMs, kMaxPeriodMs);
    m_StopRequested = false;
    m_Running = true;
    if (m_Callback)
        m_Callback->OnStart();
    try {
        m_Thread = std::thread(&CMultimediaTimer::Loop, this, m_Delay);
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
    if (std::this_thread::get_id() == m_TickThread.load())
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    JoinUnlessSelf();
}

void CMultimediaTimer::EndRun()
{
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
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        AddMs(next, delayMs);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        if (m_StopRequested)
            break;
        const bool keepGoing = !m_Callback || m_Callback->OnTick();
        if (!keepGoing || m_StopRequested)
            break;
        // After a tick that overran, the next deadline is one period from now
        // rather than a burst of late ticks.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > next.tv_sec || (now.tv_sec == next.tv_sec && now.tv_nsec > next.tv_nsec))
            next = now;
    }
    EndRun();
}

} // namespace orbisk
