/*
 * Runs a polling loop on the calling thread and lets other threads end it. Run alternates a timed
 * wait with Poll until m_Stop is set, then calls OnEnd and clears m_Running, which Stop waits for.
 * Setting m_Stop and clearing m_Running under m_Mutex keeps a waiter from missing the wake-up.
 */
#include "devices/joy_control.h"

#include "platform/message_log.h"

#include <chrono>

namespace orbisk {

CJoyControl::CJoyControl(int32_t kind, UiCallback callback, void* userData, const Clock& clock)
    : m_Kind(kind), m_UiCallback(callback), m_UiUserData(userData), m_Clock(clock)
{
}

void CJoyControl::Run()
{
    // A stop requested before the loop began ends it at once: one from another
    // thread may come between the executor's creation and this call.
    m_Running.store(true);
    std::unique_lock lock(m_Mutex);
    while (!m_Stop.load()) {
        if (m_Wake.wait_for(lock, std::chrono::milliseconds(kPassPeriodMs),
                            [this] { return m_Stop.load(); })) {
            break;
        }
        // Poll runs unlocked: it may call RequestStop, which takes this same non-recursive mutex.
        lock.unlock();
        Poll();
        lock.lock();
    }
    lock.unlock();
    OnEnd();
    {
        // Cleared after OnEnd, so a Stop that saw the loop running returns 0 only once OnEnd is
        // done.
        std::lock_guard guard(m_Mutex);
        m_Running.store(false);
    }
    m_Wake.notify_all();
}

void CJoyControl::RequestStop()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Stop.store(true);
    }
    m_Wake.notify_all();
}

int CJoyControl::Stop(int timeoutMs)
{
    RequestStop();
    std::unique_lock lock(m_Mutex);
    if (m_Wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_Running.load(); })) {
        return 0;
    }
    MessageLog::GetInstance()->Printf("Manual control did not stop within %d ms.\n", timeoutMs);
    return -1;
}

void CJoyControl::ToggleMode()
{
    m_Mode = !m_Mode;
    Report(kUiManualMode, m_Mode ? "1" : "2");
}

void CJoyControl::Report(int code, std::string text) const
{
    if (m_UiCallback != nullptr) {
        m_UiCallback(std::move(text), code, m_UiUserData);
    }
}

} // namespace orbisk
