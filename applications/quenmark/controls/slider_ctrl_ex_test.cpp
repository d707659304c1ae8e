/*
 * Checks the slider by grabbing it into an image and comparing single pixels with a marker colour.
 * One test follows the stored colours as the range changes; the others sample points along and
 * across a horizontal and a vertical slider. Pixels are taken near the edges, where the groove and
 * handle do not cover the bands.
 */
#include "quenmark/controls/slider_ctrl_ex.h"

#include <QImage>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

constexpr ColorRef kMark = Rgb(200, 30, 160);

bool IsMark(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)) == QColor(200, 30, 160);
}

TEST(SliderCtrlExTest, AddsColoursWithinItsRangeOnly)
{
    CSliderCtrlEx slider;
    slider.SetRange(0, 100);
    // The upper bound is one past the maximum, so the whole range is refused rather than clipped
    // to 100.
    EXPECT_FALSE(slider.AddColor(50, 101, kMark));
    EXPECT_TRUE(slider.Colors().Empty());
    EXPECT_TRUE(slider.AddColor(0, 100, kMark));
    slider.SetRange(10, 90);
    EXPECT_FALSE(slider.Colors().Empty());
    // Only the lower limit moves out, from 10 to 0, and that already counts as widening.
    slider.SetRange(0, 90);
    EXPECT_TRUE(slider.Colors().Empty());
}

TEST(SliderCtrlExTest, AFullRangeColoursTheWholeChannelButTheLastColumn)
{
    CSliderCtrlEx slider(Qt::Horizontal);
    slider.resize(200, 30);
    slider.SetRange(0, 100);
    slider.setValue(50);
    const QImage plain = slider.grab().toImage();
    // Shows that the marker colour is not part of the plain slider, so later matches come from
    // AddColor.
    EXPECT_FALSE(IsMark(plain, 2, 1));
    ASSERT_TRUE(slider.AddColor(0, 100, kMark));
    const QImage image = slider.grab().toImage();
    const int w = image.width();
    // Under the half handles at both ends, and across the full height.
    for (int x : {0, 3, 20, 60, w - 20, w - 3, w - 2})
        EXPECT_TRUE(IsMark(image, x, 1)) << x;
    EXPECT_TRUE(IsMark(image, 20, image.height() - 1));
    EXPECT_FALSE(IsMark(image, w - 1, 1));
}

TEST(SliderCtrlExTest, AVerticalSliderBandsAcrossItsWidthFromTheTop)
{
    CSliderCtrlEx slider(Qt::Vertical);
    slider.resize(30, 200);
    slider.SetRange(0, 100);
    // Puts the handle at the bottom, away from the pixels sampled near the top.
    slider.setValue(100);
    ASSERT_TRUE(slider.AddColor(0, 40, kMark));
    const QImage image = slider.grab().toImage();
    const SliderBandLayout layout = slider.BandLayout();
    ASSERT_EQ(layout.bands.size(), 1u);
    const int y = layout.bands[0].start + 2;
    EXPECT_TRUE(IsMark(image, 0, y));
    EXPECT_TRUE(IsMark(image, image.width() - 1, y));
    EXPECT_TRUE(IsMark(image, 0, 1)); // the part before the minimum, at the top
    EXPECT_FALSE(IsMark(image, 0, image.height() - 5));

    // The same bands as a horizontal slider of the same size.
    CSliderCtrlEx across(Qt::Horizontal);
    // Its value stays at 0 while the vertical one is at 100: the layout uses the handle's size,
    // not its position.
    across.resize(200, 30);
    across.SetRange(0, 100);
    ASSERT_TRUE(across.AddColor(0, 40, kMark));
    EXPECT_EQ(across.BandLayout().bands[0].start, layout.bands[0].start);
    EXPECT_EQ(across.BandLayout().bands[0].length, layout.bands[0].length);
}

} // namespace
} // namespace quenmark
