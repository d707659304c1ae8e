#include "orbisk-qt/window_placement.h"

#include "platform/settings_store.h"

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

} // namespace
} // namespace orbisk
