/*
 * Tests the main window with real Qt widgets, an in-memory profile and a headless UI service. One
 * test runs the whole program start, from the splash to the maximised frame; the fixture's tests
 * build the application and the frame directly and check toolbars, command routing, modeless tools
 * and layout; the last one destroys a frame that still has children. Much of the work finishes in
 * the event loop, so those checks wait with qWaitFor, which returns as soon as its condition
 * holds. Toolbars are replaced rather than changed, so pointers to them or to the zoom box must be
 * fetched again after a change.
 */
#include "brascot/ui/main_frame.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/recording_windows.h"
#include "brascot/ui/brascot_program.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/qt_app_windows.h"
#include "controls/smart_combo_box.h"
#include "controls/splash_wnd.h"
#include "display/image_view_settings.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "review/ui/process_queue_dlg.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>

namespace brascot {
namespace {

// The menu bar as "Menu/Item Shortcut" lines; disabled and hidden items count too.
QStringList MenuLines(QMenuBar* bar)
{
    QStringList lines;
    for (QAction* menuAction : bar->actions()) {
        // Goes one level deep: a submenu would give a line with its own title only. Each entry of
        // the bar must have a menu, since menu() is not checked for null.
        for (QAction* item : menuAction->menu()->actions()) {
            if (item->isSeparator())
                continue;
            QStringList keys;
            // Portable text keeps the expected strings the same on each platform. Several keys are
            // joined by commas, as in "Ctrl+R,Ctrl+O"; without a key the line ends in a blank, as
            // in "&File/Import Images ".
            for (const QKeySequence& key : item->shortcuts())
                keys << key.toString(QKeySequence::PortableText);
            lines << menuAction->text() + "/" + item->text() + " " + keys.join(",");
        }
    }
    return lines;
}

// The toolbar as command ids, 0 for a separator.
std::vector<int> Buttons(QToolBar* bar)
{
    std::vector<int> ids;
    for (QAction* action : bar->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

// Follows one start from the splash to the usable frame, then opens a tool from the menu as a user
// would.
TEST(BrascotStartUp, OffscreenStartShowsTheMaximisedFrameAfterTheSplash)
{
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    BrascotProgram program(profile, &ui);
    QtAppWindows& windows = program.Windows();
    std::optional<bool> started;
    QElapsedTimer clock;
    // Started before the program, so the time measured below includes the whole time of the
    // splash.
    clock.start();
    program.Start({200}, {}, [&](bool ok) { started = ok; });
    ASSERT_NE(windows.Splash(), nullptr);
    EXPECT_TRUE(windows.Splash()->isVisible());
    // The main frame is made behind the splash, shown after it.
    ASSERT_NE(windows.Frame(), nullptr);
    EXPECT_FALSE(windows.Frame()->isVisible());
    // An early close is ignored.
    windows.Splash()->close();
    EXPECT_TRUE(windows.Splash()->isVisible());

    // The 20 seconds are only an upper limit for a slow machine; the wait ends when the callback
    // has set a value, be it true or false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }, 20000));
    EXPECT_GE(clock.elapsed(), 190); // single-shot timers may fire a little early
    EXPECT_TRUE(*started);
    CMainFrame* frame = windows.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->windowTitle(), "Torvanel");
    EXPECT_FALSE(windows.Splash()->isVisible());
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(frame->ShownMenuId(), IDR_MAINFRAME);
    // These are the items of the start menu bar alone, with the ampersands that mark their access
    // keys.
    EXPECT_EQ(MenuLines(frame->menuBar()),
              QStringList({"&File/Collect &New Ctrl+N", "&File/&Review Protocol Ctrl+R,Ctrl+O",
                           "&File/&Analyze And Review Images Ctrl+A", "&File/Import Images ",
                           "&File/Process Queued Tracking Jobs ", "&File/E&xit ", "&Help/&About... "}));
    // A command is offered once what it needs is there.
    frame->RefreshCommands();
    for (int id : {ID_APP_EXIT, ID_COLLECT_NEW, ID_APP_ABOUT, ID_REVIEW_PROTOCOL, ID_IMPORT_IMAGES,
                   ID_PROCESS_QUEUED_TRACKING_JOBS})
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
    // Running a test needs a document, and none is open yet.
    EXPECT_FALSE(frame->Action(ID_EXECUTE)->isEnabled());
    EXPECT_NE(frame->statusBar(), nullptr);

    // The tracking queue opens from the File menu.
    QAction* queue = nullptr;
    // The first entry of the bar is the File menu. The item is found by its text, so that the
    // trigger passes through the menu's own action.
    for (QAction* item : frame->menuBar()->actions().front()->menu()->actions())
        if (item->text() == "Process Queued Tracking Jobs")
            queue = item;
    ASSERT_NE(queue, nullptr);
    queue->trigger();
    auto* queueWindow = qobject_cast<review::CProcessQueueDlg*>(frame->Tools().Window(Tool::ProcessQueue));
    ASSERT_NE(queueWindow, nullptr);
    EXPECT_TRUE(queueWindow->isVisible());
    queueWindow->Exit();
    // The window may go only once events are handled, so the tool is polled rather than checked at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->Tools().IsOpen(Tool::ProcessQueue); }));
}

class MainFrameTest : public ::testing::Test
{
protected:
    // The order of these members matters: the application refers to the three above it and the
    // frame to the application. They are destroyed in reverse, so the frame goes first.
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    CMainFrame m_Frame{m_App};
};

TEST_F(MainFrameTest, MachineToolbarOrderAndItsOneAxisForm)
{
    // Shown first only to prove that the machine toolbar takes its place.
    m_Frame.ShowReviewToolbar(true);
    m_Frame.ShowMachineToolbarForAxes(true, 1);
    // The old toolbar is deleted at once, not through the event loop, so no wait is needed.
    EXPECT_EQ(m_Frame.ReviewToolbar(), nullptr);
    ASSERT_NE(m_Frame.MachineToolbar(), nullptr);
    EXPECT_EQ(Buttons(m_Frame.MachineToolbar()),
              (std::vector<int>{ID_EXECUTE, ID_STOP, 0, ID_RESET_ACTUATOR, ID_ZERO_LOAD_CELL,
                                ID_MOVE_TO_SPECIFIED_SIZE, ID_MOVE_TO_SPECIFIED_LOAD, ID_SYSTEM_CALIBRATION,
                                0, ID_HARDWARE_SETTINGS}));
    EXPECT_EQ(m_Frame.Action(ID_RESET_ACTUATOR)->text(), "Reset Actuator");
    // Showing it again with another count makes a new toolbar; the one-axis buttons must be gone
    // from it.
    m_Frame.ShowMachineToolbarForAxes(true, 2);
    EXPECT_EQ(Buttons(m_Frame.MachineToolbar()),
              (std::vector<int>{ID_EXECUTE, ID_STOP, 0, ID_RESET_ACTUATORS, ID_ZERO_LOAD_CELLS,
                                ID_MOVE_TO_SPECIFIED_SIZE, ID_MOVE_TO_SPECIFIED_LOAD, ID_SYSTEM_CALIBRATION,
                                0, ID_HARDWARE_SETTINGS}));
    // Buttons (B + 7) x (B + 6) with B x B pictures.
    QWidget* execute = m_Frame.MachineToolbar()->widgetForAction(m_Frame.Action(ID_EXECUTE));
    // Here B is 32, so a button is 32 + 7 = 39 wide and 32 + 6 = 38 high.
    EXPECT_EQ(execute->size(), QSize(39, 38));
    EXPECT_EQ(m_Frame.MachineToolbar()->iconSize(), QSize(32, 32));
    // Nothing of a run is offered without a document.
    EXPECT_FALSE(m_Frame.Action(ID_EXECUTE)->isEnabled());

    m_Frame.ShowMachineToolbar(false);
    EXPECT_EQ(m_Frame.MachineToolbar(), nullptr);
}

TEST_F(MainFrameTest, ReviewToolbarOffersTheZoomsWithOneHundredSelected)
{
    m_Frame.ShowMachineToolbarForAxes(true, 2);
    m_Frame.ShowReviewToolbar(true);
    EXPECT_EQ(m_Frame.MachineToolbar(), nullptr);
    ASSERT_NE(m_Frame.ReviewToolbar(), nullptr);
    const std::vector<int> buttons = Buttons(m_Frame.ReviewToolbar());
    // The zoom box counts as the fourth entry, because the action that holds it carries the
    // command id too.
    EXPECT_EQ(buttons, (std::vector<int>{ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_RECTANGLE, ID_ZOOM_COMBO}));
    controls::CSmartComboBox* zoom = m_Frame.ZoomBox();
    ASSERT_NE(zoom, nullptr);
    QStringList entries;
    for (int i = 0; i < zoom->count(); ++i)
        entries << zoom->itemText(i);
    // The reverse of the order in which the entries are added, since each one goes to the top.
    EXPECT_EQ(entries, QStringList({"50%", "100%", "200%", "400%"}));
    EXPECT_EQ(zoom->currentText(), "100%");
    EXPECT_EQ(m_Frame.ReviewToolbar()->iconSize(), QSize(24, 24));

    // Enter without a document does nothing (and nothing breaks). Showing the
    // frame sees its screen for the first time, which makes the toolbar again.
    m_Frame.show();
    // The box fetched before show() went with its toolbar, so the old pointer must not be used any
    // more.
    zoom = m_Frame.ZoomBox();
    zoom->lineEdit()->setText("250");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    // The typed text stays, as no document answered the command and changed it.
    EXPECT_EQ(zoom->currentText(), "250");
    m_Frame.ShowReviewToolbar(false);
    EXPECT_EQ(m_Frame.ReviewToolbar(), nullptr);
}

// A document that answers the zoom box and counts how often.
class ZoomDocument final : public CBrascotDoc
{
public:
    using CBrascotDoc::CBrascotDoc;
    void UpdateCommands(CommandState& state) override { state.Enable(ID_ZOOM_COMBO, true); }
    bool OnCommand(int id) override
    {
        // The comparison adds 1 for the zoom command and 0 for any other, so other commands leave
        // the count alone.
        m_Zooms += id == ID_ZOOM_COMBO;
        return id == ID_ZOOM_COMBO;
    }
    int m_Zooms = 0;
};

TEST_F(MainFrameTest, EnterInTheZoomBoxReachesTheActiveDocumentAndTheMenuFollowsTheChild)
{
    m_Frame.show();
    RecordingViews views;
    orbisk::InlineBusyRunner busy;
    // The document is a local and the frame a member of the fixture, so the frame outlives it. The
    // child has to be deleted before the test ends.
    ZoomDocument document(m_App, views, busy);
    auto* child = new CChildFrame(kImageView, &document, new QWidget);
    m_Frame.MdiArea()->addSubWindow(child);
    child->show();
    m_Frame.MdiArea()->setActiveSubWindow(child);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 500, 435));
    // The menu comes from the template of the image view, through the activation of the child;
    // ShowReviewMenu has not been called yet.
    EXPECT_EQ(m_Frame.ShownMenuId(), IDR_REVIEW_MENU);

    m_Frame.ShowReviewToolbar(true);
    QTest::keyClick(m_Frame.ZoomBox()->lineEdit(), Qt::Key_Return);
    // Both EnterPressed and activated run the zoom command, so this also checks that one Enter
    // does not count twice.
    EXPECT_EQ(document.m_Zooms, 1);

    child->Place(10, 20, 310, 220);
    // Place takes the edges, not a size: 310 - 10 = 300 wide and 220 - 20 = 200 high.
    EXPECT_EQ(child->geometry(), QRect(10, 20, 300, 200));
    EXPECT_TRUE(child->windowFlags() & Qt::FramelessWindowHint);

    m_Frame.ShowReviewMenu();
    EXPECT_EQ(m_Frame.ShownMenuId(), IDR_REVIEW_MENU);
    delete child;
    // With the last child gone the area reports that no window is active, which brings the start
    // menu back even after ShowReviewMenu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_Frame.ShownMenuId() == IDR_MAINFRAME; }));
}

TEST_F(MainFrameTest, AToolShownTwiceMakesOneWindowAndANewOneAfterClosing)
{
    int made = 0;
    orbisk::CImageViewSettings* seen = nullptr;
    // The maker counts its calls and keeps the settings it was given. Its dialog has the frame as
    // parent.
    m_Frame.Tools().Register(Tool::DisplacementSettings, [&](const ToolRequest& request, QWidget* frame) {
        ++made;
        seen = request.viewSettings;
        return new QDialog(frame);
    });
    orbisk::CImageViewSettings settings;
    m_Frame.ShowDisplacementSettingsDlg(&settings);
    m_Frame.ShowDisplacementSettingsDlg(&settings);
    // The second call found the window open and did not run the maker again.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(seen, &settings);
    ASSERT_TRUE(m_Frame.Tools().IsOpen(Tool::DisplacementSettings));
    m_Frame.CloseDisplacementSettingsDlg();
    // Waits until the tool counts as closed; a Show before that could still find the old window,
    // and the count would stay at 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_Frame.Tools().IsOpen(Tool::DisplacementSettings); }));
    m_Frame.ShowDisplacementSettingsDlg(&settings);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(m_Frame.Tools().IsOpen(Tool::DisplacementSettings));

    // A tool whose window is not built yet shows nothing.
    m_Frame.ShowCreateAVIDlg();
    EXPECT_FALSE(m_Frame.Tools().IsOpen(Tool::Movie));
}

TEST_F(MainFrameTest, ProcessQueuedTrackingJobsOpensTheQueueOfTheProgramFolderOnce)
{
    m_Frame.ShowProcessQueueDlg();
    m_Frame.ShowProcessQueueDlg();
    auto* queue = qobject_cast<review::CProcessQueueDlg*>(m_Frame.Tools().Window(Tool::ProcessQueue));
    ASSERT_NE(queue, nullptr);
    // The queue works in a folder below the application's root folder.
    EXPECT_EQ(queue->Queue().Folder(), m_App.GetRootFolder() / "TrackingQueue");
    queue->Exit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_Frame.Tools().IsOpen(Tool::ProcessQueue); }));
}

TEST_F(MainFrameTest, AScreenOfAnotherSizeLaysOutAgainAMoveOnTheSameScreenDoesNot)
{
    m_Frame.ShowReviewToolbar(true);
    // A QPointer turns null when its toolbar is deleted, which tells a new toolbar from the old
    // one.
    const QPointer<controls::CToolBarWithCombo> firstToolbar = m_Frame.ReviewToolbar();
    // Only brings the frame to a known size. The result is not checked, as it depends on what the
    // frame has seen before.
    m_Frame.OnMonitorSeen(QSize(1920, 1080));
    EXPECT_EQ(m_App.m_nLargeToolbarSize, 32);
    // The same size again must change nothing, as when the frame is moved within one screen.
    EXPECT_FALSE(m_Frame.OnMonitorSeen(QSize(1920, 1080)));

    EXPECT_TRUE(m_Frame.OnMonitorSeen(QSize(2560, 1440)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstToolbar.isNull(); })); // made again for the new screen
    ASSERT_NE(m_Frame.ReviewToolbar(), nullptr);
}

// The test windows' area is what the views are laid out in, again each time
// it changes its size; it never gets smaller than the least area.
TEST_F(MainFrameTest, TheViewAreaIsLaidOutAgainAtEachSize)
{
    m_Frame.resize(1400, 900);
    m_Frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Frame));
    const QSize area = m_Frame.MdiArea()->viewport()->size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_App.m_MainClientRect.Width() == area.width(); }));
    EXPECT_EQ(m_App.m_MainClientRect, (Rect{0, 0, area.width(), area.height()}));
    EXPECT_EQ(m_App.Layout().chart[0].right, area.width());
    // The division drops the remainder: a height of 800 gives 266 for each third, and the third
    // chart ends at 798.
    EXPECT_EQ(m_App.Layout().chart[2].bottom, area.height() / 3 * 3);

    // Asks for less than the least area allows, so the frame has to stop shrinking earlier.
    m_Frame.resize(300, 200);
    const AreaSize least = LeastViewArea(static_cast<int>(m_Frame.screen()->logicalDotsPerInchX()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_App.m_MainClientRect.Width() < area.width(); }));
    // The least size holds for the whole area with its border, and the viewport is narrower by the
    // border on both sides.
    EXPECT_GE(m_Frame.MdiArea()->viewport()->width(), least.width - 2 * m_Frame.MdiArea()->frameWidth());
    EXPECT_EQ(m_App.Layout().chart[0].right, m_App.m_MainClientRect.Width());
}

// Has no expectation of its own: it passes when the destruction runs through without a crash.
TEST(MainFrameLifetime, AFrameDestroyedWithChildWindowsOpenGoesQuietly)
{
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    ManualDeferredCalls timers;
    CBrascotApp app{profile, ui, timers};
    RecordingViews views;
    orbisk::InlineBusyRunner busy;
    ZoomDocument document(app, views, busy);
    // Held by pointer so that it can be destroyed while the document and the application still
    // exist.
    auto frame = std::make_unique<CMainFrame>(app);
    frame->show();
    // With two children, one is still there to be activated when the other goes.
    for (int i = 0; i < 2; ++i) {
        auto* child = new CChildFrame(kImageView, &document, new QWidget);
        frame->MdiArea()->addSubWindow(child);
        child->show();
    }
    // The area activates the remaining children while it is torn down; the frame
    // being destroyed must not hear of it.
    frame.reset();
}

} // namespace
} // namespace brascot
