#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace orbisk {

// Long work (connecting a machine, opening a test) on a worker behind a busy
// window with Cancel. `work` runs on the worker and may look at `cancel`; `done`
// runs once on the GUI thread with the work's result and whether Cancel was pressed.
class BusyRunner
{
public:
    virtual ~BusyRunner() = default;
    virtual void Run(const std::string& text, std::function<bool(const std::atomic<bool>& cancel)> work,
                     std::function<void(bool ok, bool cancelled)> done) = 0;
};

// Runs the work on the calling thread (tests, headless use); `m_Cancel` plays
// the user pressing Cancel.
class InlineBusyRunner final : public BusyRunner
{
public:
    void Run(const std::string&, std::function<bool(const std::atomic<bool>& cancel)> work,
             std::function<void(bool ok, bool cancelled)> done) override
    {
        const std::atomic<bool> cancel{m_Cancel};
        const bool ok = work(cancel);
        done(ok, m_Cancel);
    }

    bool m_Cancel = false;
};

} // namespace orbisk
