#pragma once

#include "platform/ui_service.h"

#include <mutex>
#include <vector>

namespace quenmark {

// The user interface as a worker with a progress window sees it: a message
// that only tells (an OK button and nothing to choose) is held until the
// work has ended and its window has gone, then shown in order; questions go
// through at once. After Release everything goes through; after Drop the
// messages that only tell are never shown, as the person has left the work
// they are about.
class HeldMessagesUiService final : public orbisk::UiService
{
public:
    explicit HeldMessagesUiService(orbisk::UiService& ui) : m_Ui(ui) {}

    int MessageBox(const orbisk::MessageBoxRequest& request) override;
    void Report(int code, const std::string& text) override { m_Ui.Report(code, text); }
    using UiService::MessageBox;

    // Shows what was held, in order, on the calling thread.
    void Release();
    // Forgets what was held and whatever the work would still tell.
    void Drop();

private:
    enum class Telling
    {
        Held,
        Shown,
        Dropped
    };

    orbisk::UiService& m_Ui;
    std::mutex m_Mutex;
    Telling m_Telling = Telling::Held;
    std::vector<orbisk::MessageBoxRequest> m_Held;
};

} // namespace quenmark
