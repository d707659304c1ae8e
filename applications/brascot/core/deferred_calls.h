#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace brascot {

// Work that the GUI thread does later, after a pause, while its event loop goes
// on: every wait of the program's windows (the splash's minimum, the pause
// after closing documents, a probe's retry) is one of these, never a sleep.
class DeferredCalls
{
public:
    virtual ~DeferredCalls() = default;
    virtual void CallAfter(int delayMs, std::function<void()> work) = 0;
};

// Deferred calls on a clock that moves only when told to (tests).
class ManualDeferredCalls final : public DeferredCalls
{
public:
    void CallAfter(int delayMs, std::function<void()> work) override;
    // Moves the clock on and runs, in time order, every call that falls due,
    // including calls that the work itself defers within the span.
    void Advance(int64_t ms);
    int64_t NowMs() const { return m_NowMs; }
    size_t Pending() const { return m_Calls.size(); }

private:
    int64_t m_NowMs = 0;
    // Due time and arrival order; equal times keep their order.
    std::multimap<int64_t, std::function<void()>> m_Calls;
};

} // namespace brascot
