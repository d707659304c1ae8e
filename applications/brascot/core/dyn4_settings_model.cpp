/*
 * Sends one drive command at a time on a worker thread and delivers the reply through deferred
 * polls. The worker leaves its text in m_Reply under m_ReplyLock; PollReply takes it, joins the
 * thread and calls back, so the callback never runs on the worker.
 */
#include "brascot/core/dyn4_settings_model.h"

#include "brascot/core/deferred_calls.h"
#include "brascot/core/dyn4_commands.h"
#include "devices/gen2/vt_gen2.h"

namespace brascot {

Dyn4SettingsModel::Dyn4SettingsModel(orbisk::vtController* controller, DeferredCalls& timers)
    : m_Controller(controller), m_Timers(timers), m_Hold(controller, timers)
{
}

// Pending polls share the alive flag and do nothing once it is false. The join must follow,
// because the worker still writes to members.
Dyn4SettingsModel::~Dyn4SettingsModel()
{
    *m_Alive = false;
    if (m_Sender.joinable())
        m_Sender.join();
}

void Dyn4SettingsModel::Send(const std::string& name, const std::string& parameter,
                             std::function<void(const std::string&)> shown)
{
    if (m_Sending)
        return;
    if (m_Sender.joinable())
        m_Sender.join();
    m_Sending = true;
    // The captures are computed on the calling thread, so the worker keeps no reference to the
    // caller's strings. Another controller type casts to null and yields the link failure text.
    m_Sender = std::thread([this, gen2 = dynamic_cast<orbisk::vtGen2*>(m_Controller),
                            code = Dyn4CommandCode(name), value = Dyn4Parameter(parameter)] {
        std::string reply;
        const bool relayed = gen2 != nullptr && gen2->SendAuxiliaryCommand(code, value, reply) == 0;
        std::lock_guard lock(m_ReplyLock);
        m_Reply = relayed ? Dyn4ReplyText(reply) : "ERR: Controller link failed.";
    });
    // Even a reply that is already there comes on the next poll: the send
    // stays under way, and its button off, until the caller has returned.
    PollLater(std::move(shown));
}

void Dyn4SettingsModel::PollLater(std::function<void(const std::string&)> shown)
{
    m_Timers.CallAfter(kReplyPollMs, [this, alive = m_Alive, shown = std::move(shown)]() mutable {
        if (*alive)
            PollReply(std::move(shown));
    });
}

void Dyn4SettingsModel::PollReply(std::function<void(const std::string&)> shown)
{
    std::optional<std::string> reply;
    {
        std::lock_guard lock(m_ReplyLock);
        reply.swap(m_Reply);
    }
    if (!reply) {
        PollLater(std::move(shown));
        return;
    }
    m_Sender.join();
    // Cleared before the callback, so that the callback can itself send the next command.
    m_Sending = false;
    shown(*reply);
}

} // namespace brascot
