#include "controls/core/chart_axis.h"

#include "controls/core/recording_chart_canvas.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace controls {
namespace {

CChartAxis MakeAxis(bool horizontal, double min, double max, int start, int end)
{
    CChartAxis axis(horizontal, false);
    axis.SetMinMax(min, max);
    axis.m_StartPixel = start;
    axis.m_EndPixel = end;
    return axis;
}

TEST(ChartAxisTest, TickStepDecimalsAndFirstTick)
{
    struct Case
    {
        bool horizontal;
        double min, max;
        int start, end;
        double step;
        int decimals;
        double first;
    };
    const Case cases[] = {
        // spacing 25, n 16, raw 0.625: the tenth's next decade.
        {true, 0.0, 10.0, 100, 500, 1.0, 0, 0.0},
        // spacing 20, n 12, raw 0.0725: unit 0.01, step 0.1.
        {false, -0.37, 0.5, 300, 50, 0.1, 1, -0.3},
        // raw 0.3 → 5 × 0.1; a positive minimum rounds up.
        {true, 1.25, 4.25, 0, 250, 0.5, 1, 1.5},
        // raw 150 → 2 × 100.
        {false, -1000.0, 800.0, 240, 0, 200.0, 0, -1000.0},
        // A low plot: n 2, raw 20563.65 → 5 × 10000 would leave one tick, so 2 × 10000.
        {false, 0.0, 41127.3, 40, 0, 20000.0, 0, 0.0},
        // n 1: raw 8 → 10 leaves one tick, 5 two.
        {false, 0.0, 8.0, 20, 0, 5.0, 0, 0.0},
        // n 1: raw 0.9 → 1 leaves one tick, 0.5 two, with its decimal.
        {true, 0.0, 0.9, 0, 25, 0.5, 1, 0.0},
    };
    for (const Case& c : cases) {
        CChartAxis axis = MakeAxis(c.horizontal, c.min, c.max, c.start, c.end);
        axis.RefreshTickIncrement(1.0);
        EXPECT_DOUBLE_EQ(axis.m_TickStep, c.step) << c.min << ".." << c.max;
        EXPECT_EQ(axis.m_Decimals, c.decimals) << c.min << ".." << c.max;
        EXPECT_NEAR(axis.m_FirstTick, c.first, 1e-12) << c.min << ".." << c.max;
    }
}

TEST(ChartAxisTest, ShorterThanOneSpacingOrEmptyKeepsTheStep)
{
    CChartAxis axis = MakeAxis(false, -0.37, 0.5, 300, 50);
    axis.RefreshTickIncrement(1.0);
    axis.m_StartPixel = 119; // 19 pixels: no tick spacing fits
    axis.m_EndPixel = 100;
    axis.SetMinMax(0.0, 5000.0);
    axis.RefreshTickIncrement(1.0);
    EXPECT_DOUBLE_EQ(axis.m_TickStep, 0.1);
    EXPECT_EQ(axis.m_Decimals, 1);

    CChartAxis empty = MakeAxis(true, 5.0, 5.0, 0, 400);
    empty.RefreshTickIncrement(1.0);
    EXPECT_DOUBLE_EQ(empty.m_TickStep, 1.0);
    EXPECT_DOUBLE_EQ(empty.m_FirstTick, 5.0);
}

TEST(ChartAxisTest, ValuesToPixelsAndRangeRules)
{
    const CChartAxis bottom = MakeAxis(true, 0.0, 10.0, 100, 500);
    EXPECT_EQ(bottom.ValueToScreen(0.0), 100);
    EXPECT_EQ(bottom.ValueToScreen(2.5), 200);
    EXPECT_EQ(bottom.ValueToScreen(-0.01), 99); // floor
    const CChartAxis left = MakeAxis(false, -0.37, 0.5, 300, 50);
    EXPECT_EQ(left.ValueToScreen(0.5), 50);
    EXPECT_EQ(left.ValueToScreen(-0.37), 300);
    // An empty range or a value far off stays a usable pixel.
    EXPECT_EQ(MakeAxis(true, 5.0, 5.0, 100, 500).ValueToScreen(5.0), 100);
    EXPECT_EQ(bottom.ValueToScreen(1e300), 100 + 1000000);

    CChartAxis axis = MakeAxis(true, 0.0, 10.0, 0, 400);
    axis.m_RangeSet = false;
    axis.SetMinMax(3.0, 2.0);
    EXPECT_EQ(axis.m_Min, 0.0);
    EXPECT_EQ(axis.m_Max, 10.0);
    EXPECT_FALSE(axis.m_RangeSet);
}

TEST(ChartAxisTest, MarginsFromEstimatedLabelWidths)
{
    const ChartRect chart{8, 31, 358, 292};
    CChartAxis bottom = MakeAxis(true, 0.0, 10.0, 0, 0);
    bottom.m_Label.SetText("Time (S)");
    ChartRect plot{0, 0, 400, 300};
    // 8 + 13 + label (4 + 16); "10" is 12 pixels wide.
    EXPECT_EQ(bottom.ClipMargin(chart, plot, 1.0), 41);
    EXPECT_EQ(plot, (ChartRect{0, 0, 358 - 6 - 3, 292 - 41}));

    // The widest tick label of a vertical axis by its digits: "-100", then "0.5" over "0".
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double min, max;
        int decimals;
        int thickness;
    };
    const Case cases[] = {
        {-100.0, 50.0, 0, 4 * 6 + 20 + 8 + 2},
        {0.0, 0.5, 1, 3 * 6 + 20 + 8 + 2},
        {0.0, 0.0, 0, 1 * 6 + 20 + 8 + 2},
        {-5.0, 1200.0, 0, 4 * 6 + 20 + 8 + 2},
        // A scrolling axis pushed past a double: the finite end's label.
        {-kInfinity, 50.0, 0, 2 * 6 + 20 + 8 + 2},
        {-5.0, kInfinity, 0, 2 * 6 + 20 + 8 + 2},
        {kNaN, 50.0, 0, 2 * 6 + 20 + 8 + 2},
    };
    for (const Case& c : cases) {
        CChartAxis left = MakeAxis(false, c.min, c.max, 0, 0);
        left.m_Label.SetText("Force (mN)");
        left.m_Decimals = c.decimals;
        ChartRect p{0, 0, 400, 300};
        EXPECT_EQ(left.ClipMargin(chart, p, 1.0), c.thickness) << c.min << ".." << c.max;
        EXPECT_EQ(p, (ChartRect{8 + c.thickness, 31 + 3 + 6, 400, 300}));
    }

    CChartAxis hidden = MakeAxis(false, 0.0, 10.0, 0, 0);
    hidden.m_Visible = false;
    ChartRect unchanged{0, 0, 400, 300};
    EXPECT_EQ(hidden.ClipMargin(chart, unchanged, 1.0), 0);
    EXPECT_EQ(unchanged, (ChartRect{0, 0, 400, 300}));
}

TEST(ChartAxisTest, DrawsTicksLabelsAndADottedGrid)
{
    CChartAxis axis = MakeAxis(true, 0.0, 10.0, 100, 500);
    axis.m_Rect = {8, 250, 392, 292};
    axis.RefreshTickIncrement(1.0);
    RecordingChartCanvas canvas;
    axis.Draw(canvas, {100, 40, 500, 250});
    EXPECT_EQ(canvas.TextsOf(80),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(axis.m_Grid.m_TickCount, 11);
    // The tick mark of 10 and its label, centred at 3 pixels a character.
    bool foundMark = false;
    for (const auto& line : canvas.m_Lines)
        foundMark |= line.from == ChartPoint{500, 251} && line.to == ChartPoint{500, 254};
    EXPECT_TRUE(foundMark);
    EXPECT_EQ(canvas.m_Texts.back().at, (ChartPoint{494, 255}));
    // Grid at x = 140: dashes 3 on, 3 off, upwards from the bottom.
    std::vector<std::pair<int, int>> dashes;
    for (const auto& line : canvas.m_Lines)
        if (line.from.x == 140 && line.from.y <= 250 && line.from.y > 40)
            dashes.emplace_back(line.from.y, line.to.y);
    ASSERT_EQ(dashes.size(), 35u);
    EXPECT_EQ(dashes[0], std::make_pair(250, 247));
    EXPECT_EQ(dashes[1], std::make_pair(244, 241));
    EXPECT_EQ(dashes.back(), std::make_pair(46, 43));
}

// The maximum's tick is drawn though twenty steps of 0.05 add up to a hair more than 1.
TEST(ChartAxisTest, TheTickAtTheMaximumIsDrawnWhateverTheStepsRounding)
{
    CChartAxis axis = MakeAxis(true, 0.0, 1.0, 100, 600);
    axis.m_Rect = {8, 250, 620, 292};
    axis.RefreshTickIncrement(1.0);
    ASSERT_DOUBLE_EQ(axis.m_TickStep, 0.05);
    RecordingChartCanvas canvas;
    axis.Draw(canvas, {100, 40, 600, 250});
    const std::vector<std::string> labels = canvas.TextsOf(80);
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_EQ(labels.back(), "1.00");
    EXPECT_EQ(axis.m_Grid.m_TickCount, 21);
}

TEST(ChartAxisTest, TheVerticalLabelStaysWithinItsAxisAsFarAsItFits)
{
    // "Force (mN)" is 4 + 70 long, drawn upwards from the top of its rectangle.
    struct Case
    {
        ChartRect plot;
        int axisTop;
        int axisBottom;
        int labelBottom;
    };
    const Case cases[] = {
        {{60, 50, 400, 250}, 40, 300, 150 + 37},       // centred on the plot
        {{60, 12, 400, 60}, 8, 120, 8 + 74},           // a plot high in a low chart: from the axis's top
        {{60, 80, 400, 118}, 8, 120, 120},             // a plot low in it: up to the axis's bottom
        {{60, 12, 400, 40}, 8, 60, (8 + 60 + 74) / 2}, // longer than the axis: centred on it
    };
    for (const Case& c : cases) {
        CChartAxis left = MakeAxis(false, 0.0, 1.0, c.plot.bottom, c.plot.top);
        left.m_Label.SetText("Force (mN)");
        left.m_Rect = {8, c.axisTop, c.plot.left, c.axisBottom};
        RecordingChartCanvas canvas;
        left.Draw(canvas, c.plot);
        EXPECT_EQ(left.m_Label.m_Rect.top, c.labelBottom) << c.plot.top;
    }
}

TEST(ChartAxisTest, AnEmptyRangeDrawsOneMiddleTick)
{
    CChartAxis left = MakeAxis(false, 5.0, 5.0, 300, 50);
    left.m_Decimals = 2;
    left.m_Rect = {8, 40, 60, 300};
    RecordingChartCanvas canvas;
    left.Draw(canvas, {60, 50, 400, 300});
    EXPECT_EQ(canvas.TextsOf(80), std::vector<std::string>{"5.00"});
    // In the middle of the axis, inside the plot.
    EXPECT_EQ(canvas.m_Texts.back().at, (ChartPoint{8 + 2, 175 - 6}));
}

TEST(ChartAxisTest, AStepKeptFromAShortAxisDrawsAtMostOneTickAPixel)
{
    CChartAxis axis = MakeAxis(true, 0.0, 10.0, 100, 110);
    axis.m_TickStep = 0.001;
    axis.SetMinMax(0.0, 1e9);
    axis.RefreshTickIncrement(1.0);
    RecordingChartCanvas canvas;
    axis.Draw(canvas, {100, 40, 110, 250});
    EXPECT_LE(canvas.TextsOf(80).size(), 11u);
}

} // namespace
} // namespace controls
