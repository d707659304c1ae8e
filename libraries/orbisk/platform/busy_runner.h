#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace orbisk {

// What long work tells its busy window as it goes. The work calls it from its
// worker, or from several threads at once.
class BusyProgress
{
public:
    virtual ~BusyProgress() = default;
    // The work takes so many steps; the window shows how many are done.
    virtual void SetSteps(int total) = 0;
    // One more step is done.
    virtual void Step() = 0;
};

// What the program's end does with a run still working: waits for it (a
// machine being connected finishes first), or presses its Cancel (an export
// or a tracking run, which a person can make again: cancelled, it leaves no
// file half-written), so that it does not hold the end for as long as it takes.
enum class BusyAtEnd
{
    Wait,
    Cancel,
};

// Long work (connecting a machine, opening a test) on a worker behind a busy
// window with Cancel. `work` runs on the worker and may look at `cancel`; `done`
// runs once on the GUI thread with the work's result and whether Cancel was pressed.
class BusyRunner
{
public:
    using Work = std::function<bool(const std::atomic<bool>& cancel)>;
    // Work that counts its steps: the window shows them with the time left.
    using CountedWork = std::function<bool(const std::atomic<bool>& cancel, BusyProgress& progress)>;
    using Done = std::function<void(bool ok, bool cancelled)>;

    virtual ~BusyRunner() = default;
    void Run(const std::string& text, Work work, Done done)
    {
        RunCounted(
            text,
            [work = std::move(work)](const std::atomic<bool>& cancel, BusyProgress&) { return work(cancel); },
            std::move(done), BusyAtEnd::Wait);
    }
    virtual void RunCounted(const std::string& text, CountedWork work, Done done, BusyAtEnd atEnd) = 0;
};

// Runs the work on the calling thread (tests, headless use); `m_Cancel` plays
// the user pressing Cancel, and the steps the work counted are kept.
class InlineBusyRunner final : public BusyRunner, private BusyProgress
{
public:
    void RunCounted(const std::string&, CountedWork work, Done done, BusyAtEnd) override
    {
        m_Total = 0;
        m_Steps = 0;
        const std::atomic<bool> cancel{m_Cancel};
        const bool ok = work(cancel, *this);
        done(ok, m_Cancel);
    }

    bool m_Cancel = false;
    // The last run's steps: as it said it would take, and as it took.
    int m_Total = 0;
    std::atomic<int> m_Steps = 0;

private:
    void SetSteps(int total) override { m_Total = total; }
    void Step() override { ++m_Steps; }
};

} // namespace orbisk
