#pragma once

#include "brascot/core/controller_hold.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace orbisk {
class vtController;
}

namespace brascot {

class DeferredCalls;

// One controller call at a time for a dialog that commands the controller
// itself: the manual-control loop is asked to hold, the call runs on a worker
// once it holds, and the hold is released when the call has returned. The GUI
// thread only polls for the end (every kDonePollMs); it never waits on the
// worker. A call that blocks (a move) may be stopped from the GUI thread: the
// stop runs on a thread of its own and the controller link serialises it with
// the call. GUI thread.
class HeldControllerTask
{
public:
    static constexpr int kDonePollMs = 50;

    // The call's result; nothing when the loop did not hold (the call did not run).
    using Done = std::function<void(std::optional<int> result)>;

    HeldControllerTask(orbisk::vtController* controller, DeferredCalls& timers);
    // A call still running is waited for: owners end it first (Stop) and close
    // only once it has returned.
    ~HeldControllerTask();
    HeldControllerTask(const HeldControllerTask&) = delete;
    HeldControllerTask& operator=(const HeldControllerTask&) = delete;

    // Asks for the hold and runs `call` once it is there; false (and nothing
    // asked) while another call is pending or running.
    bool Start(std::function<int()> call, Done done);
    // A call is waiting for the hold or running.
    bool IsBusy() const { return m_Hold.has_value(); }
    // The call runs on the worker.
    bool IsRunning() const { return m_Worker.joinable(); }
    // Runs `stop` beside the running call, once per call; nothing otherwise.
    void Stop(std::function<void()> stop);
    // Drops a call that still waits for the hold and releases the hold; a
    // running call is left to end.
    void CancelPending();

private:
    void Run(bool held);
    void PollDone();
    void Finish(std::optional<int> result);

    orbisk::vtController* m_Controller;
    DeferredCalls& m_Timers;
    std::optional<ControllerHold> m_Hold;
    std::function<int()> m_Call;
    Done m_Done;
    std::thread m_Worker;
    std::thread m_Stopper;
    std::atomic<bool> m_Finished{false};
    int m_Result = 0;
    int m_Calls = 0; // a late answer of a dropped call's hold is ignored
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot
