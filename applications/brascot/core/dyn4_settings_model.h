#pragma once

#include "brascot/core/controller_hold.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace orbisk {
class vtController;
}

namespace brascot {

class DeferredCalls;

// "DMM Dyn4 Settings": one drive command at a time, relayed by the
// controller. The manual-control loop is held from construction to
// destruction. Each send runs off the GUI thread; its reply is shown on the
// GUI thread once it came (polled every kReplyPollMs). GUI thread.
class Dyn4SettingsModel
{
public:
    static constexpr int kReplyPollMs = 50;

    Dyn4SettingsModel(orbisk::vtController* controller, DeferredCalls& timers);
    ~Dyn4SettingsModel();
    Dyn4SettingsModel(const Dyn4SettingsModel&) = delete;
    Dyn4SettingsModel& operator=(const Dyn4SettingsModel&) = delete;

    // "Send Command" with the chosen display name and the parameter text;
    // `shown` gets the reply field's text. Nothing while a send is under way.
    void Send(const std::string& name, const std::string& parameter,
              std::function<void(const std::string&)> shown);
    bool IsSending() const { return m_Sending; }

private:
    void PollLater(std::function<void(const std::string&)> shown);
    void PollReply(std::function<void(const std::string&)> shown);

    orbisk::vtController* m_Controller;
    DeferredCalls& m_Timers;
    ControllerHold m_Hold;
    bool m_Sending = false;
    std::thread m_Sender;
    std::mutex m_ReplyLock;
    std::optional<std::string> m_Reply;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace brascot
