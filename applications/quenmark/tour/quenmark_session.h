#pragma once

#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "quenmark/core/scripted_file_dialog.h"
#include "quenmark/ui/quenmark_program.h"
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
    // Starts the program on the test as "--test PATH" does and waits for its
    // window; null when none came.
    CChildFrame* Open(const std::filesystem::path& test);

    CMainFrame& Frame() { return m_Program.Frame(); }
    orbisk::HeadlessUiService& Ui() { return m_Ui; }

private:
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedFileDialog m_Files;
    QuenmarkProgram m_Program{m_Profile, &m_Ui, &m_Files};
};

// The layout audit with the analysis program's own widgets looked at too: a
// chart draws its axes over its data, with ticks a person can tell apart, and
// a chart or a range slider is never squeezed to nothing.
window_checks::LayoutAudit QuenmarkLayoutAudit();

} // namespace quenmark
