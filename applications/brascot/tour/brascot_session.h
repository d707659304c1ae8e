#pragma once

#include "brascot/tour/emulated_machine.h"
#include "brascot/ui/brascot_program.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "window_checks/layout_audit.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brascot {

class CBrascotDoc;
class CMainFrame;

// The control program as its main() builds it, on the simulated machine, with
// a profile of its own and messages answered at once, so that nothing waits
// for a person: the window gallery and the layout tests look at its windows
// through it. The program folder moves to `folder`/bin, with a copy of the
// hardware file beside the programs (the settings dialogs write there), for
// as long as the session lives.
// A machine an emulated controller plays, with factory access granted so
// that each of its dialogs opens.
struct EmulatedMachineKind
{
    std::string name;              // a file name's stem
    int32_t system = 0;            // the second generation's system code
    int32_t subType = 0;           // its product variant
    bool compressionModes = false; // the hardware file allows compression test modes
    int axes = 2;                  // its load-cell axes, which choose its set editor
    EmulatedController controller = EmulatedController::SecondGeneration;
    int32_t temperatureHundredths = 3700; // what the second generation's heater reads (degC x 100)
    bool strainFromImage = false;         // its test's first set follows the strain the images measure
};

// The kinds between them offer every machine dialog the simulated machine lacks.
const std::vector<EmulatedMachineKind>& EmulatedMachineKinds();

// A simulated micro-compression rig of the build's MicroRigs folder.
struct SimulatedRig
{
    std::string name; // "tester", "stage", "stage-piezo", "piezo"
};

// The simulated micro rigs the build ships.
const std::vector<SimulatedRig>& SimulatedRigs();

class BrascotSession
{
public:
    // The test is made from the shipped template of its machine (Demo, or
    // MicroDemo on a micro rig): a real test's protocol and charts.
    explicit BrascotSession(const std::filesystem::path& folder);
    // On the emulated controller playing `kind` instead; Start() is null when
    // the emulator did not start.
    BrascotSession(const std::filesystem::path& folder, const EmulatedMachineKind& kind);
    // On a simulated micro rig.
    BrascotSession(const std::filesystem::path& folder, const SimulatedRig& rig);
    ~BrascotSession();
    BrascotSession(const BrascotSession&) = delete;
    BrascotSession& operator=(const BrascotSession&) = delete;

    // Starts the program on a new test of the machine, as "brascot Run1.tst"
    // does, and waits until its machine is under manual control with its
    // readouts and picture shown; then shows the main window as opened
    // (ShowAsOpened). Null when it did not come that far.
    CBrascotDoc* Start();

    CMainFrame* Frame();
    // The main window at the size and place the program chose for it where
    // the window system does not maximise it (a bare X server), rather than
    // maximised as the offscreen platform shows it.
    void ShowAsOpened();
    CBrascotApp& App() { return m_Program.App(); }
    orbisk::HeadlessUiService& Ui() { return m_Ui; }

private:
    // Goes last: the program closes its test before the machine goes.
    std::unique_ptr<EmulatedMachine> m_Machine;
    std::filesystem::path m_Folder;
    bool m_StrainFromImage = false;
    std::filesystem::path m_Template; // the test's template; empty: the machine's blank test
    std::filesystem::path m_PreviousProgramFolder;
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    BrascotProgram m_Program{m_Profile, &m_Ui};
};

// The live test's control panel shows its readouts and its live video the
// camera's picture (a test without a camera has no video to wait for).
bool LiveViewsShown(const CMainFrame& frame);

// The layout audit with the control program's own widgets looked at too: a
// live chart keeps a plot large enough to read and two ticks on each axis,
// charts and live video are placed as content, and the test's windows, which
// the program lays out, do not overlap.
window_checks::LayoutAudit BrascotLayoutAudit();

} // namespace brascot
