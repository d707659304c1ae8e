#pragma once

#include "platform/ui_service.h"

#include <mutex>
#include <vector>

namespace quenmark {

// The user interface as a worker with a progress window sees it: a message
// that only tells (an OK button and nothing to choose) is held until the
// work has ended and its window has gone, then shown in order; questions go
// through at once. After Release everything goes through.
class HeldMessagesUiService final : public orbisk::UiService
{
public:
    explicit HeldMessagesUiService(orbisk::UiService& ui) : m_Ui(ui) {}

    int MessageBox(const orbisk::MessageBoxRequest& request) override;
    void Report(int code, const std::string& text) override { m_Ui.Report(code, text); }
    using UiService::MessageBox;

    // Shows what was held, in order, on the calling thread.
    void Release();

private:
    orbisk::UiService& m_Ui;
    std::mutex m_Mutex;
    bool m_Released = false;
    std::vector<orbisk::MessageBoxRequest> m_Held;
};

} // namespace quenmark
