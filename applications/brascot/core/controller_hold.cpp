/*
 * Chains one-shot timer calls, each owning a share of the alive flag and one try fewer, until the
 * loop holds or the tries run out.
 */
#include "brascot/core/controller_hold.h"

#include "brascot/core/deferred_calls.h"
#include "devices/controller_command.h"
#include "devices/vt_controller.h"

namespace brascot {

ControllerHold::ControllerHold(orbisk::vtController* controller, DeferredCalls& timers)
    : m_Controller(controller), m_Timers(timers)
{
    if (m_Controller != nullptr)
        m_Controller->AcquireHold();
}

ControllerHold::~ControllerHold()
{
    *m_Alive = false;
    if (m_Controller != nullptr)
        m_Controller->ReleaseHold();
}

void ControllerHold::WhenHeld(std::function<void(bool held)> work)
{
    if (m_Controller == nullptr) {
        work(false);
        return;
    }
    Poll(kMaxPolls, std::move(work));
}

void ControllerHold::Poll(int pollsLeft, std::function<void(bool)> work)
{
    if (m_Controller->GetCommandWord() != orbisk::kCommandHold)
        m_Controller->RepostHold();
    // The word only shows that the hold was posted; the second test shows that the loop has acted
    // on it.
    if (m_Controller->GetCommandWord() == orbisk::kCommandHold && m_Controller->IsManualHold()) {
        work(true);
        return;
    }
    // Tested after the look, so 50 waits give 51 looks, the last 5 s after the first.
    if (pollsLeft == 0) {
        work(false);
        return;
    }
    m_Timers.CallAfter(kPollMs, [this, alive = m_Alive, pollsLeft, work = std::move(work)]() mutable {
        if (*alive)
            Poll(pollsLeft - 1, std::move(work));
    });
}

} // namespace brascot
