/*
 * Runs a worker's function on the GUI thread through the poster and blocks the worker until it is
 * answered or dropped. Each call has a state record shared by the worker and the posted closure,
 * guarded with the closed flag by the gate's one mutex. Close wakes the waiters, and those whose
 * work has not begun leave with -1.
 */
#include "brascot/core/gui_call_gate.h"

namespace brascot {
namespace {

struct PendingCall
{
    enum class State
    {
        Waiting,
        Running,
        Answered,
        Dropped,
    };
    State state = State::Waiting;
    int answer = -1;
};

} // namespace

std::shared_ptr<GuiCallGate> GuiCallGate::Create(Poster poster)
{
    return std::shared_ptr<GuiCallGate>(new GuiCallGate(std::move(poster)));
}

int GuiCallGate::Call(std::function<int()> work)
{
    auto call = std::make_shared<PendingCall>();
    {
        std::lock_guard lock(m_Mutex);
        if (m_Closed)
            return -1;
    }
    // The closure owns the gate and the record, so both outlive a worker that has stopped waiting.
    m_Poster([self = shared_from_this(), call, work = std::move(work)] {
        {
            std::lock_guard lock(self->m_Mutex);
            if (call->state != PendingCall::State::Waiting)
                return;
            if (self->m_Closed) {
                call->state = PendingCall::State::Dropped;
                self->m_Changed.notify_all();
                return;
            }
            call->state = PendingCall::State::Running;
        }
        // Runs unlocked, so the work may itself call Close without deadlocking.
        const int answer = work();
        {
            std::lock_guard lock(self->m_Mutex);
            call->answer = answer;
            call->state = PendingCall::State::Answered;
        }
        self->m_Changed.notify_all();
    });
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [&] {
        return call->state == PendingCall::State::Answered || call->state == PendingCall::State::Dropped ||
               (m_Closed && call->state == PendingCall::State::Waiting);
    });
    // Set under the lock, so a closure that comes later returns without running the work.
    if (call->state == PendingCall::State::Waiting)
        call->state = PendingCall::State::Dropped;
    return call->answer;
}

void GuiCallGate::Close()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Closed = true;
    }
    m_Changed.notify_all();
}

} // namespace brascot
