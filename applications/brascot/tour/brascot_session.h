#pragma once

#include "brascot/ui/brascot_program.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "window_checks/layout_audit.h"

#include <filesystem>

namespace brascot {

class CBrascotDoc;
class CMainFrame;

// The control program as its main() builds it, on the simulated machine, with
// a profile of its own and messages answered at once, so that nothing waits
// for a person: the window gallery and the layout tests look at its windows
// through it. The program folder moves to `folder`/bin, with a copy of the
// hardware file beside the programs (the settings dialogs write there), for
// as long as the session lives.
class BrascotSession
{
public:
    explicit BrascotSession(const std::filesystem::path& folder);
    ~BrascotSession();
    BrascotSession(const BrascotSession&) = delete;
    BrascotSession& operator=(const BrascotSession&) = delete;

    // Starts the program on a new test of the simulated machine, as
    // "brascot Run1.tst" does, and waits until its machine is under manual
    // control; null when it did not come that far.
    CBrascotDoc* Start();

    CMainFrame* Frame();
    CBrascotApp& App() { return m_Program.App(); }
    orbisk::HeadlessUiService& Ui() { return m_Ui; }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_PreviousProgramFolder;
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    BrascotProgram m_Program{m_Profile, &m_Ui};
};

// The layout audit with the control program's own widgets looked at too.
window_checks::LayoutAudit BrascotLayoutAudit();

} // namespace brascot
