/*
 * Shows the slider in a window, grabs it as an image and checks the thumb's pixels, first at rest
 * and then during a drag.
 */
#include "controls/custom_draw_slider.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(CustomDrawSliderTest, TheThumbIsGreenAtRestAndLightGreyWhileDragged)
{
    QWidget parent;
    parent.resize(240, 60);
    CCustomDrawSliderCtrl slider(Qt::Horizontal, &parent);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.setGeometry(10, 10, 200, 30);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // At rest: neither focused nor under the mouse.
    slider.clearFocus();
    // The slider covers x 10 to 209 and y 10 to 39 of the parent, so this point lies outside it.
    QTest::mouseMove(&parent, QPoint(230, 55));

    const QRect thumb = slider.ThumbRect();
    // Narrower than this, the thumb would be all outline, with no fill at its centre to check.
    ASSERT_GT(thumb.width(), 2);
    QImage image = slider.grab().toImage();
    EXPECT_EQ(image.pixelColor(thumb.center()), QColor(138, 193, 73));
    // The outline is the same green, darker.
    const QColor outline = image.pixelColor(thumb.topLeft());
    EXPECT_EQ(outline.rgb(), slider.OutlineColor().rgb());
    EXPECT_LT(outline.lightness(), QColor(138, 193, 73).lightness());
    EXPECT_EQ(outline.hue(), QColor(138, 193, 73).hue());

    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, thumb.center());
    ASSERT_TRUE(slider.isSliderDown());
    QTest::mouseMove(&slider, thumb.center() + QPoint(20, 0));
    image = slider.grab().toImage();
    // The thumb's place is asked for again because the drag has moved it.
    EXPECT_EQ(image.pixelColor(slider.ThumbRect().center()), QColor(0xE6, 0xE6, 0xE6));
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, thumb.center() + QPoint(20, 0));
    EXPECT_GT(slider.value(), 50);
}

} // namespace
} // namespace controls
