#include "orbisk-qt/window_placement.h"

#include "platform/settings_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(WindowPlacement, MaximisedTheFirstTimeThenWhereTheUserLeftIt)
{
    InMemorySettingsStore profile;
    {
        QWidget window;
        RestoreWindowPlacement(window, profile);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.isMaximized());
        window.showNormal();
        window.setGeometry(40, 50, 500, 300);
        QTest::qWait(0);
        StoreWindowPlacement(window, profile);
    }
    QWidget again;
    RestoreWindowPlacement(again, profile);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_FALSE(again.isMaximized());
    EXPECT_EQ(again.size(), QSize(500, 300));
    EXPECT_EQ(again.geometry().topLeft(), QPoint(40, 50));
}

TEST(WindowPlacement, AStoredMaximisedWindowOpensMaximised)
{
    InMemorySettingsStore profile;
    {
        QWidget window;
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        StoreWindowPlacement(window, profile);
    }
    QWidget again;
    RestoreWindowPlacement(again, profile);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.isMaximized());
}

TEST(WindowPlacement, AnUnreadablePlacementOpensMaximised)
{
    InMemorySettingsStore profile;
    profile.SetString("Settings", "WindowPlacement", "not a placement");
    QWidget window;
    RestoreWindowPlacement(window, profile);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isMaximized());
}

// A window that asks for this size.
class Asking : public QWidget
{
public:
    explicit Asking(QSize wanted) : m_Wanted(wanted) {}
    QSize sizeHint() const override { return m_Wanted; }

private:
    QSize m_Wanted;
};

// A tool window opens at the size it asks for, as far as its screen's work
// area allows, and lies wholly on the screen.
TEST(WindowPlacement, AToolWindowFitsOnItsScreen)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        QSize wanted;
        QPoint at;
    };
    // Larger than Qt's two thirds of the screen; larger than the screen; past its corner.
    const Case cases[] = {
        {room.size() * 3 / 4, room.topLeft()},
        {room.size() + QSize(500, 40), room.topLeft() + QPoint(30, 30)},
        {QSize(200, 100), room.bottomRight() - QPoint(50, 50)},
    };
    for (const Case& c : cases) {
        Asking window(c.wanted);
        window.move(c.at);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        FitOnScreen(window);
        const QSize decoration = window.frameGeometry().size() - window.size();
        EXPECT_EQ(window.size(), c.wanted.boundedTo(room.size() - decoration)) << c.wanted.width();
        EXPECT_TRUE(room.contains(window.frameGeometry())) << c.wanted.width();
    }
}

} // namespace
} // namespace orbisk
