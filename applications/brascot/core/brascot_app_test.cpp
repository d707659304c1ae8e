/*
 * Checks the application object with no document open: the settings it reads and stores, start-up
 * behind the splash, the layout, and the exit. The profile is kept in memory and the windows only
 * record what was called on them, so the tests compare the order of calls. Time moves only when a
 * test advances the timers, which lets a delay be checked to the millisecond. InitInstance hands
 * over the windows and must come before anything that uses them, such as exit.
 */
#include "brascot/core/brascot_app.h"

#include "brascot/core/app_windows.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/recording_windows.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace brascot {
namespace {

class BrascotAppTest : public ::testing::Test
{
protected:
    // The program folder is shared by the whole process, so it is cleared to keep one test's
    // folder out of the next.
    void TearDown() override { orbisk::SetProgramFolder({}); }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    // Takes the profile, the user interface and the timers, so these are declared above it:
    // members are built in the order of their declaration.
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    RecordingWindows m_Windows;
};

TEST_F(BrascotAppTest, FreshProfileReadsTheDefaults)
{
    // The install root is the folder above the program folder, and the default folders hang from
    // it: /tmp/lab/Software gives /tmp/lab, then /tmp/lab/Data and /tmp/lab/Templates.
    orbisk::SetProgramFolder("/tmp/lab/Software");
    EXPECT_EQ(m_App.GetRootFolder(), "/tmp/lab");
    EXPECT_EQ(m_App.GetHardwareFilePath(), "/tmp/lab/Software/Hardware.ini");
    EXPECT_EQ(m_App.GetTestTemplate(), "Demo");
    EXPECT_EQ(m_App.GetTestFilename(), "Test001");
    EXPECT_EQ(m_App.GetTestWorkingDir(), "/tmp/lab/Data");
    EXPECT_EQ(m_App.GetLastUsedDir(), "/tmp/lab/Data");
    EXPECT_EQ(m_App.GetTemplateDir(), "/tmp/lab/Templates");
    EXPECT_EQ(m_App.GetFactoryAccess(), 0);
    EXPECT_EQ(m_App.GetDataFormat(), 1);
    EXPECT_EQ(m_App.GetImageQuality(), 90);
    EXPECT_EQ(m_App.GetImageSubFolder(), 1);
    int x = 0, y = 0, w = 0, h = 0;
    m_App.GetLastImageStrainRect(x, y, w, h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({1024, 1024, 500, 500}));

    m_App.InitInstance(m_Windows, {}, [](bool) {});
    EXPECT_EQ(m_App.m_LastCameraWidth, 2448);
    EXPECT_EQ(m_App.m_LastCameraHeight, 2024);
    EXPECT_EQ(m_App.m_LastCamera2Width, 1024);
    EXPECT_EQ(m_App.m_LastCamera2Height, 768);
    // No cache: a changed profile reads at once; the camera members only at start-up.
    m_App.SetLastCameraWidth(640);
    EXPECT_EQ(m_Profile.GetInt("Settings", "LastCameraWidth", 0), 640);
    EXPECT_EQ(m_App.m_LastCameraWidth, 2448);
}

// Each machine kind remembers its own template: a micro rig's must never be
// proposed to a biaxial machine.
TEST_F(BrascotAppTest, TheRememberedTemplateIsKeptPerMachineKind)
{
    m_App.SetTestTemplate("Muscle");
    m_App.m_CollectionType = orbisk::kMicroCompressionCollectionType;
    // The template stored just before belongs to another machine kind, so this kind still proposes
    // its own default.
    EXPECT_EQ(m_App.GetTestTemplate(), "MicroDemo");
    m_App.SetTestTemplate("Cartilage");
    EXPECT_EQ(m_App.GetTestTemplate(), "Cartilage");
    m_App.m_CollectionType = orbisk::kBiaxialCollectionType;
    EXPECT_EQ(m_App.GetTestTemplate(), "Muscle");
    // The two kinds are kept under separate keys, so storing one leaves the other as it was.
    EXPECT_EQ(m_Profile.GetString("Settings", "TestTemplate", ""), "Muscle");
    EXPECT_EQ(m_Profile.GetString("Settings", "MicroTestTemplate", ""), "Cartilage");
}

TEST_F(BrascotAppTest, StoredValuesWinAndAnEmptyTemplateIsNotSpecified)
{
    orbisk::SetProgramFolder("/srv/Software");
    m_Profile.SetString("Settings", "TestTemplate", "");
    m_Profile.SetString("Settings", "TestFilename", "Muscle7");
    m_Profile.SetString("Settings", "TemplateDir", "/data/templates");
    m_App.SetLastUsedDir("/data/last");
    m_App.SetImageSubFolder(0);
    m_App.SetLastImageStrainRect(1, 2, 3, 4);
    EXPECT_EQ(m_App.GetTestTemplate(), "NotSpecified");
    EXPECT_EQ(m_App.GetTestFilename(), "Muscle7");
    EXPECT_EQ(m_App.GetTemplateDir(), "/data/templates");
    EXPECT_EQ(m_App.GetLastUsedDir(), "/data/last");
    // Nothing was stored for the working folder, so it still comes from the program folder, beside
    // stored values that win.
    EXPECT_EQ(m_App.GetTestWorkingDir(), "/srv/Data");
    EXPECT_EQ(m_App.GetImageSubFolder(), 0);
    // Each number of the rectangle has its own key and is kept as text; the fourth argument is the
    // one found here.
    EXPECT_EQ(m_Profile.GetString("Settings", "LastImagestrainExtentY", ""), "4");
    // A program in the file system's root has the root as its install root.
    orbisk::SetProgramFolder("/");
    EXPECT_EQ(m_App.GetTestWorkingDir(), "/Data");
}

TEST_F(BrascotAppTest, StartUpWaitsForTheSplashWithTheEventLoopRunning)
{
    // An optional tells a callback that has not come yet from one that reported false.
    std::optional<bool> started;
    m_App.InitInstance(m_Windows, {}, [&](bool ok) { started = ok; });
    // The splash first; the main frame is made behind it.
    EXPECT_EQ(m_Windows.m_Calls, (std::vector<std::string>{"ShowSplash", "CreateMainFrame"}));
    // One millisecond short of the splash time of 2000, so the next single step must complete the
    // start-up.
    m_Timers.Advance(1999);
    EXPECT_FALSE(started.has_value());
    m_Timers.Advance(1);
    ASSERT_EQ(started, true);
    EXPECT_EQ(m_Windows.m_Calls,
              (std::vector<std::string>{"ShowSplash", "CreateMainFrame", "ShowMaximized", "HideSplash"}));
    EXPECT_TRUE(m_Ui.Questions().empty());
}

// Both failures are reported through the callback without any timer being advanced.
TEST_F(BrascotAppTest, StartUpFailures)
{
    std::optional<bool> started;
    m_Windows.m_SplashWorks = false;
    m_App.InitInstance(m_Windows, {}, [&](bool ok) { started = ok; });
    EXPECT_EQ(started, false);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Failed to create splash screen");
    EXPECT_EQ(m_Ui.Questions()[0].flags, orbisk::MB_ICONERROR);

    // A main frame that cannot be made ends start-up without a message.
    started.reset();
    m_Windows.m_SplashWorks = true;
    m_Windows.m_FrameWorks = false;
    m_App.InitInstance(m_Windows, {200}, [&](bool ok) { started = ok; });
    EXPECT_EQ(started, false);
    // Still the one message from the splash failure above, which shows that the second failure
    // added none.
    EXPECT_EQ(m_Ui.Questions().size(), 1u);
    // The splash was already up when the frame failed, so it has to be taken down again.
    EXPECT_EQ(m_Windows.m_Calls.back(), "HideSplash");
}

TEST_F(BrascotAppTest, LayoutFollowsTheScreenAndTheStoredClientArea)
{
    m_App.InitInstance(m_Windows, {}, [](bool) {});
    m_Windows.m_Metrics.screenHeight = 1440;
    m_App.m_MainClientRect = {0, 0, 2560, 1400};
    m_App.LayoutViews();
    EXPECT_EQ(m_App.m_nLargeToolbarSize, 48);
    EXPECT_EQ(m_App.m_nSmallToolbarSize, 32);
    // The chart reaches the right edge of the client area set above.
    EXPECT_EQ(m_App.Layout().chart[0].right, 2560);
    EXPECT_EQ(m_App.GetDpiScale(), 1.0);
    EXPECT_FALSE(m_App.IsLargeFonts());
}

TEST_F(BrascotAppTest, ExitIsTheOnlyCommandWithoutADocument)
{
    m_App.InitInstance(m_Windows, {}, [](bool) {});
    CommandState state;
    m_App.UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_APP_EXIT).enabled);
    EXPECT_FALSE(state.Get(ID_EXECUTE).enabled);
    EXPECT_TRUE(m_App.OnCommand(ID_APP_EXIT));
    // No timer is advanced: with no document, modal window or busy work in the way, the exit goes
    // through within the command itself.
    EXPECT_EQ(m_Windows.m_Calls.back(), "Quit");
    // This id is not among the application's own commands, so it is reported as not handled.
    EXPECT_FALSE(m_App.OnCommand(ID_EXECUTE));
}

TEST_F(BrascotAppTest, ExitWaitsForModalWindowsAndLongWorkThenQuitsOnce)
{
    m_App.InitInstance(m_Windows, {}, [](bool) {});
    // Lets the splash time run out first, so that start-up is complete before the exit begins.
    m_Timers.Advance(2000);
    m_Windows.m_ModalWindows = 1;
    m_Windows.m_BusyWork = true;
    // The first round ends the modal window and sets the timer for another look.
    EXPECT_TRUE(m_App.OnCommand(ID_APP_EXIT));
    // The dialog was ended; the work still runs.
    EXPECT_EQ(m_Windows.m_ModalWindows, 0);
    // Time for four more looks at 50 ms each, all of which find the work still busy.
    m_Timers.Advance(200);
    EXPECT_EQ(std::count(m_Windows.m_Calls.begin(), m_Windows.m_Calls.end(), "Quit"), 0);
    // No new test begins meanwhile, and a second request adds nothing.
    bool collectNewRan = false;
    m_App.OnCollectNew([&](CBrascotDoc*) { collectNewRan = true; });
    // The command counts as handled although the exit already under way makes it return at once.
    // No second chain of retries starts, which is why a single Quit is expected below.
    EXPECT_TRUE(m_App.OnCommand(ID_APP_EXIT));
    // A hundred more looks: the wait has no limit of its own and ends only with the work.
    m_Timers.Advance(5000);
    m_Windows.m_BusyWork = false;
    m_Timers.Advance(200);
    EXPECT_EQ(std::count(m_Windows.m_Calls.begin(), m_Windows.m_Calls.end(), "Quit"), 1);
    EXPECT_FALSE(collectNewRan);
}

} // namespace
} // namespace brascot
