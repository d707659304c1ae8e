#pragma once

#include "controls/busy_runner_window.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "quenmark/core/quenmark_app.h"
#include "quenmark/core/scripted_file_dialog.h"
#include "quenmark/ui/main_frame.h"
#include "window_checks/layout_audit.h"

#include <filesystem>

namespace quenmark {

class CChildFrame;

// The analysis program as its main() builds it, with a profile of its own and
// messages answered at once, so that nothing waits for a person: the window
// gallery and the layout tests look at its windows through it.
class QuenmarkSession
{
public:
    QuenmarkSession();
    ~QuenmarkSession();

    // Opens the test as "--test PATH" does and waits for its window; null when none came.
    CChildFrame* Open(const std::filesystem::path& test);

    CMainFrame& Frame() { return m_Frame; }
    orbisk::HeadlessUiService& Ui() { return m_Ui; }

private:
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedFileDialog m_Files;
    CMainFrame m_Frame;
    controls::QtBusyRunner m_Runner{&m_Frame, QStringLiteral("Quenmark"),
                                    controls::QtBusyRunner::CancelAnswers::AtOnce};
    CQuenmarkApp m_App{m_Profile, m_Ui, m_Frame, m_Files, m_Runner};
};

// The layout audit with the analysis program's own widgets looked at too: a
// chart draws its axes over its data, with ticks a person can tell apart.
window_checks::LayoutAudit QuenmarkLayoutAudit();

} // namespace quenmark
