#pragma once

#include "platform/ui_service.h"

#include <atomic>

namespace brascot {

// The user interface as one test's threads see it: the program's own until the
// test closes, then every question gets its default answer at once and
// notices go nowhere, so that nothing waits on a window that is going away.
class GatedUiService final : public orbisk::UiService
{
public:
    explicit GatedUiService(orbisk::UiService& ui) : m_Ui(ui) {}

    int MessageBox(const orbisk::MessageBoxRequest& request) override
    {
        if (m_Closed)
            return orbisk::MessageBoxDefaultButtonId(request);
        return m_Ui.MessageBox(request);
    }
    void Report(int code, const std::string& text) override
    {
        if (!m_Closed)
            m_Ui.Report(code, text);
    }
    using UiService::MessageBox;

    // Any thread.
    void Close() { m_Closed = true; }

private:
    orbisk::UiService& m_Ui;
    std::atomic<bool> m_Closed{false};
};

} // namespace brascot
