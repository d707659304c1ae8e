/*
 * Runs one blocking controller call on a worker thread while the controller is held, then reports
 * its result through a callback. Start requests the hold, Run launches the worker once it is
 * granted, PollDone checks for the end by timer, and Finish releases the hold and reports. A
 * refused hold reports no value.
 */
#include "brascot/core/held_controller_task.h"

#include "brascot/core/deferred_calls.h"

namespace brascot {

HeldControllerTask::HeldControllerTask(orbisk::vtController* controller, DeferredCalls& timers)
    : m_Controller(controller), m_Timers(timers)
{
}

// Clearing the flag first turns timer calls still queued into no-ops; the joins then wait for the
// threads, which use this object.
HeldControllerTask::~HeldControllerTask()
{
    *m_Alive = false;
    if (m_Worker.joinable())
        m_Worker.join();
    if (m_Stopper.joinable())
        m_Stopper.join();
}

bool HeldControllerTask::Start(std::function<int()> call, Done done)
{
    if (IsBusy())
        return false;
    m_Call = std::move(call);
    m_Done = std::move(done);
    m_Hold.emplace(m_Controller, m_Timers);
    const int number = ++m_Calls;
    m_Hold->WhenHeld([this, alive = m_Alive, number](bool held) {
        // Later, outside the hold's own poll, which may end with the hold.
        m_Timers.CallAfter(0, [this, alive, number, held] {
            if (*alive && number == m_Calls)
                Run(held);
        });
    });
    return true;
}

void HeldControllerTask::Run(bool held)
{
    if (!m_Hold)
        return;
    if (!held) {
        Finish(std::nullopt);
        return;
    }
    m_Finished = false;
    m_Worker = std::thread([this, call = std::move(m_Call)] {
        m_Result = call();
        // Set after the result, which PollDone reads once it sees the flag.
        m_Finished = true;
    });
    PollDone();
}

void HeldControllerTask::PollDone()
{
    if (!m_Finished) {
        m_Timers.CallAfter(kDonePollMs, [this, alive = m_Alive] {
            if (*alive)
                PollDone();
        });
        return;
    }
    m_Worker.join();
    if (m_Stopper.joinable())
        m_Stopper.join();
    Finish(m_Result);
}

void HeldControllerTask::Finish(std::optional<int> result)
{
    // The hold is released and the members cleared before the callback runs, so it can start the
    // next call.
    m_Hold.reset();
    Done done = std::move(m_Done);
    m_Done = nullptr;
    m_Call = nullptr;
    if (done)
        done(result);
}

void HeldControllerTask::Stop(std::function<void()> stop)
{
    if (!IsRunning() || m_Stopper.joinable())
        return;
    m_Stopper = std::thread(std::move(stop));
}

void HeldControllerTask::CancelPending()
{
    if (IsBusy() && !IsRunning()) {
        // Makes a Run already queued for this call stale, since its number no longer matches. The
        // callback is dropped without being called.
        ++m_Calls;
        m_Hold.reset();
        m_Call = nullptr;
        m_Done = nullptr;
    }
}

} // namespace brascot
