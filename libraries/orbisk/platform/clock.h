#pragma once

#include <atomic>
#include <cstdint>

namespace orbisk {

// Milliseconds of a steady clock since the process started. Periods and time
// stamps of a run use it; wall-clock time only where a file shows the time of day.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() const = 0;
    virtual double NowMsPrecise() const { return static_cast<double>(NowMs()); }
};

// The process clock (std::chrono::steady_clock, zero at first use in the process).
class SteadyClock final : public Clock
{
public:
    int64_t NowMs() const override;
    double NowMsPrecise() const override;
    static const SteadyClock& Instance();
};

// A clock that moves only when told to; for tests of anything timed.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(int64_t startMs = 0) : m_NowMs(startMs) {}
    int64_t NowMs() const override { return m_NowMs.load(); }
    void Set(int64_t ms) { m_NowMs.store(ms); }
    void Advance(int64_t ms) { m_NowMs.fetch_add(ms); }

private:
    std::atomic<int64_t> m_NowMs;
};

// Shorthand for SteadyClock::Instance().NowMs().
int64_t ProcessMs();

} // namespace orbisk
