// The machine commands through the real windows on the simulated machine,
// offscreen: Reset and Zero from the menu and the toolbar reach the
// manual-control loop, which carries them out and clears the word.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/collection.h"
#include "devices/controller_command.h"
#include "devices/vt_controller.h"
#include "platform/program_folder.h"
#include "testing/test_files.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// Adds nothing of its own; m_Brascot and m_Folder, used by the tests below, come from the base
// fixture.
class MachineCommandsUiTest : public SimulatedMachineUiTest
{
};

// The action of `id` as the shown menu bar holds it; null when none does.
QAction* MenuAction(CMainFrame& frame, int id)
{
    // Menus still to be searched are kept on a stack, so submenus are found at any depth without
    // recursion.
    std::vector<QMenu*> pending;
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu() != nullptr)
            pending.push_back(top->menu());
    while (!pending.empty()) {
        QMenu* menu = pending.back();
        pending.pop_back();
        for (QAction* item : menu->actions()) {
            // An action that opens a submenu is only descended into, never returned. Items without
            // data, such as separators, read as 0, so the search works for nonzero ids only.
            if (item->menu() != nullptr)
                pending.push_back(item->menu());
            else if (item->data().toInt() == id)
                return item;
        }
    }
    return nullptr;
}

TEST_F(MachineCommandsUiTest, ResetAndZeroFromMenuAndToolbarReachTheLoop)
{
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = m_Brascot.Open(test);
    ASSERT_NE(document, nullptr);
    // As Collect New and the command line do: the machine toolbar, then the
    // live test's manual control.
    m_Brascot.app.StartLiveTest(*document);
    // The loop runs once the panels have offered the machine's commands.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The enabled states are refreshed on each poll, because the panels offer their
            // commands some time after StartLiveTest returns.
            frame->RefreshCommands();
            return frame->Action(ID_RESET_ACTUATORS)->isEnabled() &&
                   frame->Action(ID_ZERO_LOAD_CELLS)->isEnabled();
        },
        30000));
    orbisk::vtController& controller = *document->GetController();
    ASSERT_NE(frame->MachineToolbar(), nullptr);

    struct Case
    {
        int id;
        bool toolbar;
        const char* question;
        const char* confirmation;
    };
    // The two questions are compared character by character, and they differ in punctuation: the
    // reset text has no full stop after "mounted", the zero text has one.
    const char* reset =
        "Please ensure that you have no specimen mounted\n\nAre you sure you want to Reset Actuators now?\n";
    const char* zero = "Please ensure that you have no specimen mounted.\n\nAre you sure you want to zero "
                       "the load cells now?\n";
    // Each command runs twice, first from the menu and then from the toolbar, so the second pass
    // also shows that the loop accepts it again.
    for (const Case& c : {Case{ID_RESET_ACTUATORS, false, reset, "Actuators Reset"},
                          Case{ID_ZERO_LOAD_CELLS, false, zero, "Load Cells Zeroed"},
                          Case{ID_RESET_ACTUATORS, true, reset, "Actuators Reset"},
                          Case{ID_ZERO_LOAD_CELLS, true, zero, "Load Cells Zeroed"}}) {
        // An empty status bar ensures that the confirmation awaited below belongs to this round
        // and not to an earlier one.
        frame->statusBar()->clearMessage();
        SCOPED_TRACE(std::string(c.question) + (c.toolbar ? " toolbar" : " menu"));
        // The list of questions grows over the whole test, so the check is relative to its present
        // size. The answer has to be queued before the click, because the question is asked and
        // answered inside it.
        const size_t asked = m_Brascot.ui.Questions().size();
        m_Brascot.ui.QueueAnswer(orbisk::IDYES);
        if (c.toolbar) {
            // Clicks the button the toolbar made for the action, not the action itself, so the
            // toolbar's own wiring is tested. The result is null if the action is not on the
            // toolbar.
            auto* button =
                qobject_cast<QToolButton*>(frame->MachineToolbar()->widgetForAction(frame->Action(c.id)));
            ASSERT_NE(button, nullptr);
            button->click();
        } else {
            QAction* item = MenuAction(*frame, c.id);
            ASSERT_NE(item, nullptr);
            item->trigger();
        }
        ASSERT_EQ(m_Brascot.ui.Questions().size(), asked + 1);
        EXPECT_EQ(m_Brascot.ui.Questions().back().text, c.question);
        EXPECT_EQ(m_Brascot.ui.Questions().back().caption, kProgramName);
        // The word is also kCommandNone when the loop is idle, so it is the confirmation text
        // below that shows the command was carried out.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return controller.GetCommandWord() == orbisk::kCommandNone; }, 5000));
        // The machine says it is done.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return frame->statusBar()->currentMessage() == QString::fromLatin1(c.confirmation); },
            5000))
            << frame->statusBar()->currentMessage().toStdString();
    }

    ASSERT_TRUE(m_Brascot.CloseAll());
}

// Starts the live test of `test` and waits until Reset Actuators is offered:
// the manual-control loop runs.
CBrascotDoc* StartManualControl(StartedBrascot& brascot, CMainFrame& frame, const fs::path& test)
{
    // Returns null both when the document cannot be opened and when the command is not offered
    // within 30 seconds, so callers need to check only the pointer.
    CBrascotDoc* document = brascot.Open(test);
    if (document == nullptr)
        return nullptr;
    brascot.app.StartLiveTest(*document);
    const bool running = QTest::qWaitFor(
        [&] {
            frame.RefreshCommands();
            return frame.Action(ID_RESET_ACTUATORS)->isEnabled();
        },
        30000);
    return running ? document : nullptr;
}

TEST_F(MachineCommandsUiTest, SnapImageSavesTheCameraFrameUnderTheNameTheDialogGave)
{
    ScriptedSnapshots snapshots;
    snapshots.folder = (m_Folder / "Snaps").string();
    fs::create_directories(snapshots.folder);
    // The application holds a plain pointer to this local object. It is set back to null at the
    // end, after CloseAll, so that nothing running can still use it and no pointer outlives the
    // test.
    m_Brascot.app.m_SnapshotEditor = &snapshots;
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = StartManualControl(m_Brascot, *frame, test);
    ASSERT_NE(document, nullptr);
    orbisk::vtController& controller = *document->GetController();

    QAction* snap = MenuAction(*frame, ID_SNAP_IMAGE);
    ASSERT_NE(snap, nullptr);
    ASSERT_TRUE(snap->isEnabled());
    snap->trigger();
    const fs::path image = fs::path(snapshots.folder) / "Tip.003.jpg";
    // The trigger only starts the snapshot; the file appears later, once the loop has handled the
    // command, so its existence is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(image); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.GetCommandWord() == orbisk::kCommandNone; }, 30000));
    // A JPEG file starts with the bytes FF D8. An empty or one-byte file gives a shorter string
    // here and fails the comparison too.
    EXPECT_EQ(orbisk::test::ReadFileBytes(image).substr(0, 2), "\xFF\xD8") << "a JPEG";
    // The written image is confirmed where the operator looks.
    const QString saved = QString::fromStdString("Image Saved: " + image.string());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage() == saved; }, 30000))
        << frame->statusBar()->currentMessage().toStdString();

    // A folder that cannot take the file is told, and nothing is written.
    snapshots.folder = (m_Folder / "Missing").string();
    // Unlike the questions of Reset and Zero, this message may come well after the trigger
    // returns, so the count is waited for and not compared at once.
    const size_t asked = m_Brascot.ui.Questions().size();
    snap->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Brascot.ui.Questions().size() > asked; }, 30000));
    EXPECT_EQ(m_Brascot.ui.Questions().back().text,
              orbisk::SnapshotNotWritten(m_Folder / "Missing" / "Tip.003.jpg"));
    // The text above is compared with what the program's own function builds; this checks
    // separately that the folder really is named in it.
    EXPECT_NE(m_Brascot.ui.Questions().back().text.find((m_Folder / "Missing").string()), std::string::npos);
    // A folder chosen wrong is no fault: the program's own title.
    EXPECT_EQ(m_Brascot.ui.Questions().back().caption, "");
    // The missing folder must not have been created along the way either.
    EXPECT_FALSE(fs::exists(m_Folder / "Missing"));

    ASSERT_TRUE(m_Brascot.CloseAll());
    m_Brascot.app.m_SnapshotEditor = nullptr;
}

TEST_F(MachineCommandsUiTest, SnapImageIsOfferedOnlyWithACameraAndItsDialog)
{
    ScriptedSnapshots snapshots;
    snapshots.folder = m_Folder.string();
    m_Brascot.app.m_SnapshotEditor = &snapshots;
    // The argument leaves the camera out while the dialog is in place, so the camera is the only
    // thing missing in this half.
    const fs::path test = WriteSimulatedMachineTest(false);
    ASSERT_FALSE(test.empty());
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = StartManualControl(m_Brascot, *frame, test);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(MenuAction(*frame, ID_SNAP_IMAGE)->isEnabled()) << "no camera";
    ASSERT_TRUE(m_Brascot.CloseAll());

    // With the camera but no dialog to ask for the name, nothing could be saved.
    m_Brascot.app.m_SnapshotEditor = nullptr;
    orbisk::SetProgramFolder({});
    // Writes the machine again, this time with its camera. The returned path is only checked for
    // being set; the document opened next is still the one at `test`.
    ASSERT_FALSE(WriteSimulatedMachineTest().empty());
    ASSERT_NE(StartManualControl(m_Brascot, *frame, test), nullptr);
    EXPECT_FALSE(MenuAction(*frame, ID_SNAP_IMAGE)->isEnabled()) << "no Snap Images dialog";
    ASSERT_TRUE(m_Brascot.CloseAll());
}

TEST_F(MachineCommandsUiTest, TheFactoryCommandsAskForFactoryAccessOnTheSimulatedMachine)
{
    const fs::path test = WriteSimulatedMachineTest();
    ASSERT_FALSE(test.empty());
    CMainFrame* frame = m_Brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotDoc* document = m_Brascot.Open(test);
    ASSERT_NE(document, nullptr);
    document->StartTestThread();
    const int factory[] = {ID_SROM_PROGRAM, ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT,
                           ID_FACTORY_SYSTEM_COMPENSATION};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame->RefreshCommands();
            // All three commands must be present and enabled in the same poll. The later loop
            // relies on this when it triggers them without a null check.
            return std::all_of(std::begin(factory), std::end(factory), [&](int id) {
                QAction* item = MenuAction(*frame, id);
                return item != nullptr && item->isEnabled();
            });
        },
        30000));
    // Without factory access each says so; with it, the simulated machine
    // has none of the three to offer.
    for (const auto& [access, told] :
         {std::pair{0, "Factory Access must be enabled to perform this action"},
          std::pair{1, "Operation is not supported with this hardware version"}}) {
        // The commands stay enabled without factory access; the refusal comes as a message when
        // they are triggered. Two access levels times three commands give six messages, counted
        // one by one.
        m_Brascot.app.SetFactoryAccess(access);
        for (int id : factory) {
            SCOPED_TRACE(id);
            const size_t asked = m_Brascot.ui.Questions().size();
            MenuAction(*frame, id)->trigger();
            ASSERT_EQ(m_Brascot.ui.Questions().size(), asked + 1);
            EXPECT_EQ(m_Brascot.ui.Questions().back().text, told);
        }
    }
    // A closed dialog may still exist as a hidden top-level widget, so only visible ones count.
    // This also catches a dialog shown without blocking the trigger.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return qobject_cast<const QDialog*>(w) != nullptr && w->isVisible();
    })) << "no dialog opened";

    ASSERT_TRUE(m_Brascot.CloseAll());
}

} // namespace
} // namespace brascot
