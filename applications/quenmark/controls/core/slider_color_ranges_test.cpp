#include "quenmark/controls/core/slider_color_ranges.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

TEST(SliderColorRangesTest, RangesStayWithinTheSlidersRange)
{
    SliderColorRanges colors;
    EXPECT_FALSE(colors.AddColor(-1, 50, kRed, 0, 100));
    EXPECT_FALSE(colors.AddColor(10, 101, kRed, 0, 100));
    EXPECT_TRUE(colors.Empty());
    ASSERT_TRUE(colors.AddColor(0, 100, kRed, 0, 100));
    EXPECT_EQ(colors.Ranges()[0].endColour, kRed);

    colors.OnSetRange(0, 100, 10, 90); // narrower: kept
    EXPECT_EQ(colors.Ranges().size(), 1u);
    colors.OnSetRange(10, 90, 10, 91); // wider at one end: dropped
    EXPECT_TRUE(colors.Empty());
    colors.AddColor(20, 30, kRed, 10, 91);
    colors.OnSetRange(10, 91, 5, 50);
    EXPECT_TRUE(colors.Empty());
}

TEST(SliderColorRangesTest, BandsLieBetweenTheHalfHandlesAtTheEnds)
{
    // A groove of 200 pixels from 4 with a handle of 20: the minimum lies at
    // 14, 180 pixels for 0..90, two pixels a value.
    const struct
    {
        SliderColorRange range;
        SliderBand band;
        bool before;
        bool after;
    } cases[] = {
        {{0, 90, kRed, kBlue}, {14, 181, kRed, kBlue}, true, true},
        {{10, 45, kRed, kRed}, {34, 71, kRed, kRed}, false, false},
        // Out of range ends are clamped to the slider's.
        {{-20, 30, kRed, kRed}, {14, 61, kRed, kRed}, true, false},
        {{60, 200, kRed, kBlue}, {134, 61, kRed, kBlue}, false, true},
    };
    for (const auto& c : cases) {
        const SliderBandLayout layout = LayOutSliderBands({c.range}, 0, 90, 4, 200, 20);
        ASSERT_EQ(layout.bands.size(), 1u);
        EXPECT_EQ(layout.bands[0].start, c.band.start) << c.range.low;
        EXPECT_EQ(layout.bands[0].length, c.band.length) << c.range.low;
        EXPECT_EQ(layout.bands[0].endColour, c.band.endColour);
        EXPECT_EQ(layout.edge, 14);
        EXPECT_EQ(layout.before.has_value(), c.before) << c.range.low;
        EXPECT_EQ(layout.after.has_value(), c.after) << c.range.low;
    }
    // The later range decides the colour beyond an end.
    const SliderBandLayout both =
        LayOutSliderBands({{0, 90, kRed, kRed}, {0, 10, kBlue, kBlue}}, 0, 90, 4, 200, 20);
    EXPECT_EQ(both.before, kBlue);
    EXPECT_EQ(both.after, kRed);
    // No room for the handle to travel, or an empty range: no band.
    EXPECT_TRUE(LayOutSliderBands({{0, 90, kRed, kRed}}, 0, 90, 4, 20, 20).bands.empty());
    EXPECT_TRUE(LayOutSliderBands({{5, 5, kRed, kRed}}, 5, 5, 4, 200, 20).bands.empty());
}

TEST(SliderColorRangesTest, LumaMovesTowardsBlackOrWhite)
{
    for (ColorRef colour : {Rgb(138, 193, 73), Rgb(255, 0, 0), Rgb(128, 128, 128), Rgb(0, 0, 0)})
        EXPECT_EQ(AdjustLuma(colour, 0), colour);
    EXPECT_EQ(AdjustLuma(Rgb(138, 193, 73), -1000), Rgb(0, 0, 0));
    EXPECT_EQ(AdjustLuma(Rgb(138, 193, 73), 1000), Rgb(255, 255, 255));
    // A third darker, the same green.
    const ColorRef darker = AdjustLuma(Rgb(138, 193, 73), -333);
    const int red = darker & 0xFF;
    const int green = (darker >> 8) & 0xFF;
    const int blue = (darker >> 16) & 0xFF;
    EXPECT_GT(green, red);
    EXPECT_GT(red, blue);
    EXPECT_LT(green, 193);
    EXPECT_NEAR(green, 193 * 2 / 3, 12);
}

} // namespace
} // namespace quenmark
