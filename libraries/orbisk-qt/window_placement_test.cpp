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

// Un-maximised, a window opened the first time lies inside the work area,
// with room left for a window system's frame.
TEST(WindowPlacement, TheFirstNormalPlaceLiesInsideTheWorkArea)
{
    InMemorySettingsStore profile;
    QWidget window;
    RestoreWindowPlacement(window, profile);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect room = window.screen()->availableGeometry();
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMaximized(); }));
    EXPECT_TRUE(room.contains(window.frameGeometry())) << window.frameGeometry().width();
    EXPECT_LT(window.width(), room.width());
    EXPECT_LT(window.height(), room.height());
}

// A place stored past the work area's edges (a larger screen, another frame,
// a window pushed down by its title bar with the full height) comes back
// wholly inside it.
TEST(WindowPlacement, AStoredPlaceBeyondTheWorkAreaComesBackInside)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QRect& stored : {QRect(room.left(), room.top() + 20, room.width(), room.height()),
                                QRect(room.left() - 30, room.top(), room.width() + 1, room.height() / 2),
                                QRect(room.right() - 100, room.bottom() - 50, 400, 300)}) {
        InMemorySettingsStore profile;
        {
            QWidget window;
            window.setGeometry(stored);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(stored);
            QTest::qWait(0);
            StoreWindowPlacement(window, profile);
        }
        QWidget again;
        RestoreWindowPlacement(again, profile);
        again.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
        EXPECT_TRUE(QTest::qWaitFor([&] { return room.contains(again.frameGeometry()); }))
            << stored.x() << "," << stored.y() << " " << stored.width() << "x" << stored.height()
            << " came back at " << again.frameGeometry().x() << "," << again.frameGeometry().y() << " "
            << again.frameGeometry().width() << "x" << again.frameGeometry().height();
    }
}

// A window ended before it was shown whole keeps the place stored before.
TEST(WindowPlacement, AWindowNotYetOnScreenStoresNothing)
{
    InMemorySettingsStore profile;
    QWidget never;
    StoreWindowPlacement(never, profile);
    EXPECT_EQ(profile.GetString("Settings", "WindowPlacement", "none"), "none");
    {
        QWidget window;
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        StoreWindowPlacement(window, profile);
    }
    const std::string stored = profile.GetString("Settings", "WindowPlacement", "");
    ASSERT_FALSE(stored.empty());
    QWidget hidden;
    RestoreWindowPlacement(hidden, profile);
    StoreWindowPlacement(hidden, profile);
    EXPECT_EQ(profile.GetString("Settings", "WindowPlacement", ""), stored);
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

// A tool window opens on the wider side of what the user works on, as wide as
// it asks where that side allows; one that must be wider reaches over it.
TEST(WindowPlacement, AToolWindowOpensBesideWhatTheUserWorksOn)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const int third = room.width() / 3;
    struct Case
    {
        const char* name;
        QRect avoid;
        QSize wanted;
        QSize least;
        QRect expected; // x, width and height; the top is the work area's
    };
    const QRect left(room.left(), room.top(), 2 * third, room.height());
    const QRect right(room.right() + 1 - 2 * third, room.top(), 2 * third, room.height());
    const Case cases[] = {
        {"RightOfTheLeftTwoThirds", left, QSize(third / 2, 100), QSize(50, 50),
         QRect(room.right() + 1 - third / 2, 0, third / 2, 100)},
        {"LeftOfTheRightTwoThirds", right, QSize(third / 2, 100), QSize(50, 50),
         QRect(room.left(), 0, third / 2, 100)},
        {"NarrowedToTheSide", left, QSize(2 * third, 100), QSize(50, 50),
         QRect(room.right() + 1 - (room.width() - 2 * third), 0, room.width() - 2 * third, 100)},
        {"WiderThanTheSide", left, QSize(2 * third, 100), QSize(third + 40, 50),
         QRect(room.right() + 1 - (third + 40), 0, third + 40, 100)},
        {"NoHigherThanTheWorkArea", left, QSize(third / 2, room.height() + 300), QSize(50, 50),
         QRect(room.right() + 1 - third / 2, 0, third / 2, room.height())},
    };
    for (const Case& c : cases) {
        Asking window(c.wanted);
        window.setMinimumSize(c.least);
        PlaceBeside(window, c.avoid);
        EXPECT_EQ(window.geometry(), c.expected.translated(0, room.top())) << c.name;
    }
    // A scrolled page's content sets the least width its window has.
    Asking window(QSize(2 * third, 100));
    PlaceBeside(window, left, third + 40);
    EXPECT_EQ(window.width(), third + 40);
}

} // namespace
} // namespace orbisk
