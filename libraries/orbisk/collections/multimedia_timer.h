#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace orbisk {

// What a periodic timer calls on its own thread.
class CMultimediaTimerCallback
{
public:
    virtual ~CMultimediaTimerCallback() = default;
    // false asks the timer to stop; no further tick follows.
    virtual bool OnTick() = 0;
    virtual void OnStart() {}
    virtual void OnStop() {}
};

// A periodic timer: one thread that sleeps to absolute deadlines of the steady
// clock, one period apart from its start, and calls the callback's OnTick at each. The callback is not owned.
class CMultimediaTimer
{
public:
    static constexpr uint32_t kMinPeriodMs = 1;
    static constexpr uint32_t kMaxPeriodMs = 1000000;

    explicit CMultimediaTimer(CMultimediaTimerCallback* callback) : m_Callback(callback) {}
    ~CMultimediaTimer();
    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    // Replaces a running timer. The delay and resolution are clamped to the
    // supported periods. False (with an error code) when the thread cannot start.
    bool Start(uint32_t delayMs, int& error, uint32_t resolutionMs);
    // Stops a running timer and calls OnStop once; harmless when stopped. From
    // another thread it waits for a tick in progress; from the tick itself it
    // only ends the ticking.
    void Stop();
    bool IsRunning() const { return m_Running.load(); }
    uint32_t GetDelay() const { return m_Delay; }
    uint32_t GetResolution() const { return m_Resolution; }
    // Whole periods that passed during overlong ticks of the present or last
    // run; their ticks were skipped rather than made up.
    int64_t GetMissedPeriods() const { return m_MissedPeriods.load(); }

private:
    void Loop(uint32_t delayMs);
    void EndRun();
    void JoinUnlessSelf();

    CMultimediaTimerCallback* m_Callback;
    std::mutex m_Lock; // serialises Start and Stop
    std::thread m_Thread;
    std::atomic<std::thread::id> m_TickThread{};
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<int64_t> m_MissedPeriods{0};
    // Read from any thread while a tick that ends the run clears them.
    std::atomic<uint32_t> m_Delay{0};
    std::atomic<uint32_t> m_Resolution{0};
};

} // namespace orbisk
