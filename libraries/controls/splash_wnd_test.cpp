/*
 * Shows a real splash window and checks in one run that it survives a close and a click, follows a
 * drag, and disappears once HideSplash is called.
 */
#include "controls/splash_wnd.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(SplashWnd, IgnoresCloseUntilHiddenAndMovesWhenDragged)
{
    QPixmap picture(120, 80);
    picture.fill(Qt::darkBlue);
    CSplashWnd splash(picture);
    splash.move(100, 100);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_FALSE(splash.close());
    EXPECT_TRUE(splash.isVisible());

    // A click does not hide it; dragging moves it.
    const QPoint start = splash.pos();
    QTest::mousePress(&splash, Qt::LeftButton, {}, QPoint(10, 10));
    // The move is built by hand so that it carries the held left button. The pointer goes from
    // (10, 10) to (40, 30), so the window has to shift by (30, 20).
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), splash.mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splash, &move);
    QTest::mouseRelease(&splash, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.pos(), start + QPoint(30, 20));

    splash.HideSplash();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(splash.CloseAllowed());
}

} // namespace
} // namespace controls
