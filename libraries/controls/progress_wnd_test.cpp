/*
 * Exercises the progress window on real widgets: its caption and time text, the ways to cancel it,
 * its hold on the main window and the position it remembers. Events are posted or clicked and then
 * run explicitly, because cancelling a modal window finishes only when the queue is processed. The
 * expectations read the public state of the window, its owner and the stored settings.
 */
#include "controls/progress_wnd.h"

#include "controls/progress_time_bar.h"
#include "platform/settings_store.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

// Gives each test a visible main window as the owner and an empty in-memory profile. The profile
// belongs to the fixture, so two windows made in one test share what is stored.
class ProgressWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Main.resize(600, 400);
        m_Main.move(100, 50);
        m_Main.show();
    }

    QWidget m_Main;
    orbisk::InMemorySettingsStore m_Profile;
};

TEST_F(ProgressWndTest, CaptionCarriesThePercentageAndTheBarItsTimeLeft)
{
    CProgressWnd window(&m_Main, "Progress", false, &m_Profile);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.CancelButton()->text(), " Cancel ");
    window.SetRange(0, 200, 1);
    window.SetPos(0);
    EXPECT_EQ(window.windowTitle(), "Progress");
    // SetPos returns the position it replaces. One step of 200 is 0.5 %, shown as 1 %, while the
    // time text is still empty at so small a fraction.
    EXPECT_EQ(window.SetPos(1), 0);
    EXPECT_EQ(window.windowTitle(), "Progress [1%]");
    EXPECT_EQ(window.Bar()->RemainingText(), ""); // below 2 %
    window.SetPos(100);
    // The step of 1 moves 100 to 101 and returns 100; 101 of 200 is 50.5 %, shown as 51 %.
    EXPECT_EQ(window.StepProgress(), 100);
    EXPECT_EQ(window.windowTitle(), "Progress [51%]");
    EXPECT_FALSE(window.Bar()->RemainingText().isEmpty());
    window.SetText("Tracking...");
    EXPECT_EQ(window.Text(), "Tracking...");
    // The bar sits beside the button, both under the text.
    EXPECT_LT(window.Bar()->geometry().right(), window.CancelButton()->geometry().left());
    // This is 20 pixels more than the 390 that the constructor hands to the layout.
    EXPECT_EQ(window.width(), 410);

    window.DestroyWindow();
    window.SetPos(150);
    // The position stays at 101, because SetPos(150) came after DestroyWindow.
    EXPECT_EQ(window.Pos(), 101);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressWndTest, EscapeWhilePumpingCancels)
{
    CProgressWnd window(&m_Main, "Progress");
    QSignalSpy spy(&window, &CProgressWnd::cancelled);
    // A pump with no key waiting must leave the window alone.
    window.PumpMessages(true);
    EXPECT_FALSE(window.Cancelled());

    // Posted and not sent, so the key waits in the queue until the pump runs it with the filter in
    // place. The queue takes ownership of the event.
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    window.PumpMessages(true);
    EXPECT_TRUE(window.Cancelled());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(spy.size(), 1);
    // A step that was on its way does not bring the window back.
    window.StepProgress();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressWndTest, EscapeOutsideAPumpOrWithoutTheOptionDoesNotCancel)
{
    CProgressWnd window(&m_Main, "Progress");
    // The pump delivers this Escape to the window itself, but without the option no filter turns
    // it into a cancel. The button works regardless.
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    window.PumpMessages(false);
    EXPECT_FALSE(window.Cancelled());
    QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(window.Cancelled());
}

TEST_F(ProgressWndTest, ModalWindowDisablesTheMainWindowUntilDestroyed)
{
    CProgressWnd window(&m_Main, "Progress");
    ASSERT_TRUE(window.MakeModal());
    EXPECT_FALSE(m_Main.isEnabled());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.CancelButton()->isEnabled());

    // Cancel on a modal window closes it once the events run.
    QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    // The click only queues DestroyWindow; running the events here carries it out, which also
    // releases the main window.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_TRUE(m_Main.isEnabled());
    EXPECT_FALSE(window.MakeModal());
}

TEST_F(ProgressWndTest, TheWindowReopensWhereTheUserLeftIt)
{
    {
        // The inner scope ends this window's life, and its destructor writes the position to the
        // profile.
        CProgressWnd window(&m_Main, "Progress", false, &m_Profile);
        window.move(30, 40);
    }
    EXPECT_EQ(m_Profile.GetInt("Settings", "X", -1), 30);
    CProgressWnd again(&m_Main, "Progress", false, &m_Profile);
    EXPECT_EQ(again.pos(), QPoint(30, 40));
}

TEST_F(ProgressWndTest, APositionOffEveryScreenIsIgnoredAndTheWindowCentred)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A left edge 100 pixels beyond the primary screen's right edge makes the stored position
    // unusable, so Place falls through to centring over the parent.
    m_Profile.SetInt("Settings", "X", screen.right() + 100);
    m_Profile.SetInt("Settings", "Y", 10);
    CProgressWnd window(&m_Main, "Progress", false, &m_Profile);
    // Centred to within the rounding of an odd size.
    EXPECT_LE((window.frameGeometry().center() - m_Main.frameGeometry().center()).manhattanLength(), 2);

    CProgressWnd alone(nullptr, "Progress");
    EXPECT_LE((alone.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

} // namespace
} // namespace controls
