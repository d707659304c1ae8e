#pragma once

#include "platform/clock.h"
#include "platform/ui_callback.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace orbisk {

// The manual-control loop: between tests the user interface posts requests into
// the controller's command word and this loop executes them, so that slow serial
// exchanges never block a window and one thread at a time talks to the controller.
class CJoyControl
{
public:
    static constexpr int kPassPeriodMs = 10;
    static constexpr int kDefaultStopTimeoutMs = 5000;

    CJoyControl(int32_t kind, UiCallback callback, void* userData, const Clock& clock);
    virtual ~CJoyControl() = default;
    CJoyControl(const CJoyControl&) = delete;
    CJoyControl& operator=(const CJoyControl&) = delete;

    // Runs passes about every 10 ms on the calling thread until the stop flag is
    // set; returns at once when it was set before. An executor runs once.
    void Run();
    // One pass of the executor.
    virtual void Poll() = 0;
    // Called once when Run ends.
    virtual void OnEnd() {}
    virtual void SnapImage() = 0;
    // Inverts the mode flag and reports "1" (set) or "2" (clear) with code 55.
    void ToggleMode();

    // Asks Run to end after its present pass; any thread.
    void RequestStop();
    // Asks Run to end and waits for it, bounded: 0 when it ended (or never ran),
    // -1 with a log line when it was still running after `timeoutMs`.
    int Stop(int timeoutMs = kDefaultStopTimeoutMs);
    bool IsStopRequested() const { return m_Stop.load(); }
    bool IsRunning() const { return m_Running.load(); }

    int32_t GetKind() const { return m_Kind; }
    bool GetMode() const { return m_Mode; }

protected:
    void Report(int code, std::string text) const;

    const int32_t m_Kind; // 6 biaxial and uniaxial executor, 9 micro-compression
    UiCallback m_UiCallback;
    void* m_UiUserData;
    const Clock& m_Clock;
    bool m_Mode = true;

private:
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Running{false};
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
};

} // namespace orbisk
