#pragma once

#include <functional>
#include <memory>

namespace orbisk {
class vtController;
}

namespace brascot {

class DeferredCalls;

// Holds the manual-control loop while a dialog commands the controller itself,
// from construction to destruction; holds nest (the controller counts them).
// Nothing without a controller. GUI thread.
class ControllerHold
{
public:
    ControllerHold(orbisk::vtController* controller, DeferredCalls& timers);
    ~ControllerHold();
    ControllerHold(const ControllerHold&) = delete;
    ControllerHold& operator=(const ControllerHold&) = delete;

    // Runs `work` once the loop holds: the hold is posted again when a jog stop
    // took the word, and the loop's flag is polled every 100 ms, at most
    // kMaxPolls times. `work` gets false when the loop did not hold in time
    // (none runs, or no controller): the dialog must then leave the controller
    // alone. Nothing runs after the hold is gone.
    void WhenHeld(std::function<void(bool held)> work);

    static constexpr int kPollMs = 100;
    static constexpr int kMaxPolls = 50;

private:
    void Poll(int pollsLeft, std::function<void(bool)> work);

    orbisk::vtController* m_Controller;
    DeferredCalls& m_Timers;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot
