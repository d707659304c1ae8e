/*
 * Drives the jog panels with simulated mouse and keyboard events, then checks both what a panel
 * shows and which request stands at the controller. A test builds its panel with Show, acts on the
 * widgets and reads the result through Request. The controller can refuse a jog while an earlier
 * request is not acknowledged, so some tests acknowledge one before they press again. The last two
 * tests measure the widgets of all five panel classes to check how they are arranged in little
 * height.
 */
#include "brascot/ui/control_panel.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/recording_windows.h"
#include "brascot/ui/message_views.h"
#include "collections/collect_veltrane_biaxial.h"
#include "controls/custom_draw_slider.h"
#include "controls/veltrane_button.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_virtual.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

// Runs the event loop until `done` holds, for at most five seconds.
template <class Condition> bool WaitFor(Condition done)
{
    // The condition is tested before the clock, so one that already holds returns true without
    // running the loop. A timeout gives false, which lets the caller's assertion report it instead
    // of hanging.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        // Waiting this way processes events, so timers and posted calls that the condition depends
        // on can run.
        QTest::qWait(5);
    }
    return true;
}

// A panel of a test on the simulated controller, initialised as the worker
// does it, so that jogs reach the controller's command word.
class ControlPanelTest : public ::testing::Test
{
protected:
    // Builds a collection with one virtual controller under id 1 and hands it to the document, as
    // the panels reach the controller through the document. A fatal failure here makes the
    // framework skip the test body, so m_Controller is set whenever a body runs.
    void SetUp() override
    {
        auto collection = std::make_unique<orbisk::CollectVeltraneBiaxial>();
        auto controller = std::make_unique<orbisk::vtVirtual>();
        controller->SetId(1);
        collection->m_Devices.emplace(1, std::move(controller));
        // The plain pointer has to be taken before the move below, which leaves the local
        // unique_ptr empty.
        m_Collection = collection.get();
        m_Document.SetCollection(std::move(collection));
        ASSERT_EQ(m_Collection->Initialize(), 1);
        m_Controller = m_Collection->Controller();
    }
    // The system type is a global that outlives the fixture; without this reset a value left by
    // one test would reach the next.
    void TearDown() override { orbisk::ControllerSystemType = -1; }

    // Creates the panel as a child of m_Window, which owns and deletes it, so the returned
    // reference is good until the fixture ends. Both get 260 x 620, room enough for the stacked
    // arrangement.
    template <class Panel> Panel& Show()
    {
        auto* panel = new Panel(m_Document, &m_Window);
        m_Window.resize(260, 620);
        panel->resize(260, 620);
        m_Window.show();
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_Window));
        return *panel;
    }
    // The point is in the button's own coordinates, as the events are sent to the button and not
    // to the panel.
    QPoint Centre(CControlPanel& panel, int id) { return panel.JogButtonWidget(id)->rect().center(); }
    // Returns a copy, so a test can keep one request and compare it after later events have
    // changed the controller's.
    orbisk::ControllerRequest Request() const { return m_Controller->GetRequest(); }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    // Members are built in the order they are declared, so the settings, user interface and timers
    // must stay above the application, and the application, views and busy runner above the
    // document.
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    RecordingViews m_Views;
    orbisk::InlineBusyRunner m_Busy;
    CBrascotDoc m_Document{m_App, m_Views, m_Busy};
    // This pointer and the next do not own anything; the collection was moved into the document.
    orbisk::CollectVeltraneBiaxial* m_Collection = nullptr;
    orbisk::vtController* m_Controller = nullptr;
    // Declared last so that it is destroyed first: its child panels go while the document they
    // refer to still exists.
    QWidget m_Window;
};

// In the mode a panel starts with, pressing 1517 also shows its partner 1516 as pressed, and one
// request with jogPair 1 covers both. Button 1510 stays up, so the pressed look is not spread over
// the whole box.
TEST_F(ControlPanelTest, MirrorMatchingPressAndAReleaseOutsideTheButton)
{
    CMessageView& panel = Show<CMessageView>();
    controls::CVeltraneButton* top = panel.JogButtonWidget(1517);
    QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, Centre(panel, 1517));
    EXPECT_TRUE(panel.ShowsPressed(1517));
    EXPECT_TRUE(panel.ShowsPressed(1516));
    EXPECT_FALSE(panel.ShowsPressed(1510));
    orbisk::ControllerRequest request = Request();
    EXPECT_EQ(request.code, 16);
    EXPECT_EQ(request.jogSpeed, 5);
    EXPECT_EQ(request.jogDirection, 1);
    EXPECT_EQ(request.jogPair, 1);

    // Dragged off the button and released there: the stop of channel 7.
    QTest::mouseMove(top, QPoint(-80, 200));
    // The release goes to the button that took the press, though the point with x = -80 lies
    // outside it. The stop must keep code 16 and jogPair 1, so that it ends the same motion the
    // press began.
    QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, QPoint(-80, 200));
    request = Request();
    EXPECT_EQ(request.code, 16);
    EXPECT_EQ(request.jogSpeed, 0);
    EXPECT_EQ(request.jogPair, 1);
    EXPECT_FALSE(panel.ShowsPressed(1517));
    EXPECT_FALSE(panel.ShowsPressed(1516));
}

// The counterpart of the mirror test: after mode button 1 is clicked, a press shows one button
// down and posts jogPair 0. The speed comes from the box, where one Up key gives 6 in place of the
// 5 seen in the other tests.
TEST_F(ControlPanelTest, IndependentModeMovesOneActuatorAtTheChosenSpeed)
{
    CMessageView& panel = Show<CMessageView>();
    QTest::mouseClick(panel.ModeButton(1), Qt::LeftButton);
    ASSERT_TRUE(panel.ModeButton(1)->isChecked());
    QTest::keyClick(panel.SpeedBox(0), Qt::Key_Up);
    EXPECT_EQ(panel.SpeedBox(0)->value(), 6);
    // Marks whatever request the steps above left as done, so that it cannot hold back the press
    // below.
    m_Controller->AcknowledgeJog(Request().jogGeneration);

    QTest::mousePress(panel.JogButtonWidget(1520), Qt::LeftButton, Qt::NoModifier, Centre(panel, 1520));
    EXPECT_TRUE(panel.ShowsPressed(1520));
    EXPECT_FALSE(panel.ShowsPressed(1512));
    const orbisk::ControllerRequest request = Request();
    EXPECT_EQ(request.code, 14);
    EXPECT_EQ(request.jogSpeed, 6);
    EXPECT_EQ(request.jogPair, 0);
    QTest::mouseRelease(panel.JogButtonWidget(1520), Qt::LeftButton, Qt::NoModifier, Centre(panel, 1520));
    // The stop is the same request at speed 0 and keeps jogPair 0.
    EXPECT_EQ(Request().jogSpeed, 0);
    EXPECT_EQ(Request().jogPair, 0);
}

// Clicks on a readout field and on the bare panel near its corner must not be taken for jogs.
TEST_F(ControlPanelTest, APressOutsideEveryButtonSendsNothing)
{
    CMessageView& panel = Show<CMessageView>();
    QWidget* field = panel.ReadoutField(PanelField::Load1);
    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(Request().code, orbisk::kCommandNone);
    // The generation still being 0 shows that no request was posted at all, not even a stop from
    // one of the releases.
    EXPECT_EQ(Request().jogGeneration, 0u);
}

// A jog runs while the button is held, so losing the release would leave the actuator moving. Two
// such cases are played, loss of focus and hiding, and the stop is checked before the late release
// is sent, so it cannot come from that release.
TEST_F(ControlPanelTest, AHoldStopsWhenItsReleaseCannotCome)
{
    CMessageView& panel = Show<CMessageView>();
    controls::CVeltraneButton* button = panel.JogButtonWidget(1513);
    // The focus goes elsewhere (a box popping up).
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, Centre(panel, 1513));
    ASSERT_EQ(Request().jogSpeed, 5);
    // A local child of m_Window: it is destroyed at the end of the test, before the window, and so
    // is not deleted twice.
    QLineEdit other(&m_Window);
    other.show();
    other.setFocus(Qt::PopupFocusReason);
    EXPECT_EQ(Request().code, 13);
    EXPECT_EQ(Request().jogSpeed, 0);
    EXPECT_FALSE(panel.ShowsPressed(1513));
    // Delivers the release that came too late, so that the second half starts with the mouse
    // button up.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, Centre(panel, 1513));

    // The panel is hidden while held.
    m_Controller->AcknowledgeJog(Request().jogGeneration);
    // The first stop has just been acknowledged, so this jog is accepted and goes out at speed 5.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, Centre(panel, 1513));
    ASSERT_EQ(Request().jogSpeed, 5);
    panel.hide();
    EXPECT_EQ(Request().jogSpeed, 0);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, Centre(panel, 1513));
}

// A stop that the controller refuses must not be lost. The panel keeps it as pending and posts it
// again from the event loop until the controller takes it.
TEST_F(ControlPanelTest, ARefusedStopIsPostedAgainUntilTaken)
{
    CMessageView& panel = Show<CMessageView>();
    // The loop has not yet run an earlier stop of channel 4.
    ASSERT_TRUE(m_Controller->PostJogRequest(13, 0, 1, 0));
    // The number is kept because the acknowledgement below has to name this very request.
    const uint32_t earlier = Request().jogGeneration;
    // The jog and its stop are for code 16 while the request with code 13 is still outstanding, so
    // both are refused.
    QTest::mousePress(panel.JogButtonWidget(1517), Qt::LeftButton, Qt::NoModifier, Centre(panel, 1517));
    QTest::mouseRelease(panel.JogButtonWidget(1517), Qt::LeftButton, Qt::NoModifier, Centre(panel, 1517));
    // Neither the jog nor its stop could go out yet.
    EXPECT_EQ(Request().code, 13);
    EXPECT_TRUE(panel.Jogging().HasPendingStop());

    m_Controller->AcknowledgeJog(earlier);
    // The retry needs a running event loop, which WaitFor supplies; reading the request straight
    // after the acknowledgement would be too early.
    ASSERT_TRUE(WaitFor([&] { return !panel.Jogging().HasPendingStop(); }));
    EXPECT_EQ(Request().code, 16);
    // The stop is what stands at the end; the refused jog at speed 5 is not left running.
    EXPECT_EQ(Request().jogSpeed, 0);
}

// The character passed with a readout chooses its field: ',' the temperature and '/' the first
// load. With a set point of 37.0 and a threshold of 0.5, 37.6 is 0.6 away and raises the warning,
// while 37.2 is 0.2 away and clears it.
TEST_F(ControlPanelTest, ReadoutsTemperatureWarningAndLog)
{
    m_Controller->m_TemperatureSetPoint = 37.0;
    m_Collection->m_Parameters.m_TemperatureThreshold = 0.5f;
    CMessageView& panel = Show<CMessageView>();
    panel.ShowReadout("0.5", ',');
    // A reading as low as 0.5 is shown as "NC" and not as a number.
    EXPECT_EQ(panel.ReadoutField(PanelField::Temperature)->text(), "NC");
    panel.ShowReadout("37.6", ',');
    EXPECT_EQ(panel.ReadoutField(PanelField::Temperature)->text(), "37.6");
    EXPECT_TRUE(panel.TemperatureIndicator()->isVisible());
    // The warning is also kept in the document and not just in the panel's indicator.
    EXPECT_TRUE(m_Document.m_bTemperatureOutOfTolerance);
    panel.ShowReadout("37.2", ',');
    EXPECT_FALSE(panel.TemperatureIndicator()->isVisible());

    panel.ShowReadout("1234", '/');
    panel.ShowReadout("99", 'J'); // not this panel's
    EXPECT_EQ(panel.ReadoutField(PanelField::Load1)->text(), "1234");

    panel.AppendLog("a\nb\n");
    panel.AppendLog("c\n");
    EXPECT_EQ(panel.LogBox()->toPlainText(), "a\nb\nc\n");
    // Lines are counted, not calls: two from the first text and one from the second.
    EXPECT_EQ(panel.AppendedLines(), 3);
    // A line longer than the column is read whole, without scrolling sideways.
    panel.AppendLog("Image Saved: " + std::string(40, 'x') + "/Setup.001.jpg\n");
    // Lets pending layout work finish, as the scroll range read next depends on it.
    QApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll to, so the long line was wrapped.
    EXPECT_EQ(panel.LogBox()->horizontalScrollBar()->maximum(), 0);
}

// A lost link shows in the machine's fields, which keep it.
TEST_F(ControlPanelTest, ALostLinkShowsInTheMachinesFields)
{
    CMessageView& panel = Show<CMessageView>();
    panel.ShowReadout("1234", '/');
    panel.ShowReadout("37.2", ',');
    // This one readout fills both the load and the position field, while the temperature keeps its
    // last value.
    panel.ShowReadout("No link", kReadoutLinkLost);
    EXPECT_EQ(panel.ReadoutField(PanelField::Load1)->text(), "No link");
    EXPECT_EQ(panel.ReadoutField(PanelField::Position1)->text(), "No link");
    EXPECT_EQ(panel.ReadoutField(PanelField::Temperature)->text(), "37.2");
    // A load value arriving afterwards must not cover the message.
    panel.ShowReadout("2345", '/');
    EXPECT_EQ(panel.ReadoutField(PanelField::Load1)->text(), "No link");
}

// The shutter and the focus slider share one place: showing the focus changes the label, hides the
// shutter field and reveals the slider. From then on an 'N' readout moves the slider, here from 30
// to 55.
TEST_F(ControlPanelTest, OneAxisPanelShowsTheCameraFocus)
{
    CMessageViewUni& panel = Show<CMessageViewUni>();
    EXPECT_FALSE(panel.FocusSlider()->isVisible());
    EXPECT_EQ(panel.ShutterLabel()->text(), "Shutter (mS)");
    panel.ShowCameraFocus(30);
    EXPECT_EQ(panel.ShutterLabel()->text(), "Camera Focus");
    EXPECT_TRUE(panel.FocusSlider()->isVisible());
    EXPECT_FALSE(panel.ReadoutField(PanelField::Shutter)->isVisible());
    EXPECT_EQ(panel.FocusSlider()->value(), 30);
    panel.ShowReadout("55", 'N');
    EXPECT_EQ(panel.FocusSlider()->value(), 55);
    panel.ShowReadout("2500", '/');
    // This panel shows the load divided by 1000 with three decimals, so 2500 becomes "2.500";
    // CMessageView shows the number as it comes.
    EXPECT_EQ(panel.ReadoutField(PanelField::Load1)->text(), "2.500");
    panel.HideShutterAndFocus();
    EXPECT_FALSE(panel.FocusSlider()->isVisible());
}

TEST_F(ControlPanelTest, SecondGenerationPanelsNameTheirAxes)
{
    // The collection from SetUp is replaced before Show, because the panel is to be built for the
    // new controller with its three axes.
    auto collection = std::make_unique<orbisk::CollectVeltraneBiaxial>();
    auto controller = std::make_unique<orbisk::vtGen2>();
    controller->BuildDefaultAxisTable(3);
    controller->m_NoHeater = true;
    controller->SetId(1);
    collection->m_Devices.emplace(1, std::move(controller));
    m_Document.SetCollection(std::move(collection));
    CMessageView3Axis& panel = Show<CMessageView3Axis>();
    EXPECT_EQ(panel.ShownPicture(1519), JogPicture::RotateRight);
    EXPECT_EQ(panel.ReadoutField(PanelField::Load1)->text(), "0");
    // Follows from m_NoHeater set above: without a heater the field is hidden.
    EXPECT_FALSE(panel.ReadoutField(PanelField::Temperature)->isVisible());
    EXPECT_EQ(panel.SpeedBox(2)->value(), 7);
    const QList<QLabel*> labels = panel.findChildren<QLabel*>();
    // The caption is looked up by its text among all labels below the panel, at whatever depth
    // they sit.
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [](QLabel* label) { return label->text() == "Inflate"; }));
}

// Given the height of a 1366 x 768 screen at scale 1.5, each panel sets its
// figures beside a jog box of smaller buttons with the log under it, and needs
// no more than that height and its wider column; given room again, it stacks
// its parts as before. A jog works the same either way.
TEST_F(ControlPanelTest, AShortPanelSetsItsPartsSideBySideWithinItsHeight)
{
    constexpr int kShortHeight = 272;
    const PanelArrangement compact = ArrangePanel(kShortHeight);
    // Takes a temporary panel, which lives until the call returns. An ASSERT that fails in here
    // leaves the lambda alone, so the remaining panels are still checked.
    const auto check = [&](CControlPanel&& panel) {
        // Adds the class name to each failure message, since the same lines run for five panels.
        SCOPED_TRACE(panel.metaObject()->className());
        panel.Arrange(compact);
        panel.resize(compact.leastColumnWidth, kShortHeight);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_LE(panel.minimumSizeHint().height(), kShortHeight);
        EXPECT_LE(panel.minimumSizeHint().width(), compact.leastColumnWidth);
        const JogButton& first = panel.Layout().buttons.front();
        const QWidget* button = panel.JogButtonWidget(first.id);
        EXPECT_EQ(button->size(), QSize(compact.jogButtonSize, compact.jogButtonSize));
        EXPECT_EQ(panel.JogButtonWidget(first.id)->iconSize().width(), compact.jogButtonSize - 4);
        // The jog box is mapped into the panel's coordinates so that it can be compared with the
        // load field and the log, which may sit in other parents.
        const QRect jogs(button->parentWidget()->mapTo(&panel, QPoint(0, 0)), button->parentWidget()->size());
        const QLineEdit* load = panel.ReadoutField(PanelField::Load1);
        EXPECT_LE(load->mapTo(&panel, QPoint(load->width(), 0)).x(), jogs.left());
        // QRect::bottom() is top + height - 1: a box at 0 with height 100 gives 99, so a log
        // starting at 100 passes.
        EXPECT_GE(panel.LogBox()->mapTo(&panel, QPoint(0, 0)).y(), jogs.bottom());
        EXPECT_GE(panel.LogBox()->height(), 2 * panel.LogBox()->fontMetrics().lineSpacing());
        EXPECT_LE(panel.LogBox()->mapTo(&panel, QPoint(0, panel.LogBox()->height())).y(), kShortHeight);

        panel.Arrange(ArrangePanel(kTallPanelHeight));
        // The new arrangement takes effect in the layout once events are processed; the sizes
        // below would otherwise be old ones.
        QApplication::processEvents();
        EXPECT_EQ(button->width(), 40);
        EXPECT_GE(button->parentWidget()->y(), load->mapTo(&panel, QPoint(0, load->height())).y());
    };
    check(CMessageView(m_Document));
    check(CMessageView2Axis(m_Document));
    check(CMessageView3Axis(m_Document));
    check(CMessageViewArtery(m_Document));
    check(CMessageViewUni(m_Document));

    // Short in its window: a press starts its jog with its picture pressed.
    CMessageView& panel = Show<CMessageView>();
    panel.Arrange(compact);
    QApplication::processEvents();
    QTest::mousePress(panel.JogButtonWidget(1517), Qt::LeftButton, Qt::NoModifier, Centre(panel, 1517));
    EXPECT_TRUE(panel.ShowsPressed(1517));
    EXPECT_EQ(Request().jogSpeed, 5);
    QTest::mouseRelease(panel.JogButtonWidget(1517), Qt::LeftButton, Qt::NoModifier, Centre(panel, 1517));
    EXPECT_EQ(Request().jogSpeed, 0);
}

// A panel as high as its parts need stacked with the short arrangement's
// buttons, rows and log keeps its base column: it needs no more room than
// that height and the 260 px column.
TEST_F(ControlPanelTest, APanelOfFewRowsStaysStackedInItsColumn)
{
    constexpr int kBaseColumn = 260;
    // Each panel is given exactly the height computed from its own layout, the smallest at which
    // it should still be stacked.
    const auto check = [&](CControlPanel&& panel) {
        SCOPED_TRACE(panel.metaObject()->className());
        const int height = CompactPanelHeight(panel.Layout());
        const PanelArrangement arrangement = ArrangePanel(height, height);
        // The checks below hold for the stacked form alone, so there is no point in going on
        // without it.
        ASSERT_FALSE(arrangement.readoutsBesideJogs);
        panel.Arrange(arrangement);
        panel.resize(kBaseColumn, height);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_LE(panel.minimumSizeHint().height(), height);
        // The lower bound keeps the computed height from being too generous: for a height of 500
        // the panel must need between 461 and 500.
        EXPECT_GT(panel.minimumSizeHint().height(), height - 40);
        EXPECT_LE(panel.minimumSizeHint().width(), kBaseColumn);
        const QLineEdit* load = panel.ReadoutField(PanelField::Load1);
        const QWidget* jogs = panel.JogButtonWidget(panel.Layout().buttons.front().id)->parentWidget();
        // The jog box starts at or below the lower edge of the load field, which is what stacked
        // means here.
        EXPECT_GE(jogs->mapTo(&panel, QPoint(0, 0)).y(), load->mapTo(&panel, QPoint(0, load->height())).y());
        EXPECT_GE(panel.LogBox()->height(), 2 * panel.LogBox()->fontMetrics().lineSpacing());
    };
    check(CMessageView(m_Document));
    check(CMessageView2Axis(m_Document));
    check(CMessageView3Axis(m_Document));
    check(CMessageViewArtery(m_Document));
    check(CMessageViewUni(m_Document));
}

} // namespace
} // namespace brascot
