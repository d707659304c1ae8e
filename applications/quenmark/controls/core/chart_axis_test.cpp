#include "quenmark/controls/core/chart_axis.h"
#include "quenmark/controls/core/chart_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenmark {
namespace {

// A standard axis of a chart at `position` spanning `length` pixels over min..max.
CChartStandardAxisV2* MakeAxis(ChartModelV2& chart, int position, int length, double min, double max)
{
    CChartStandardAxisV2* axis = chart.CreateStandardAxis(position);
    if (axis->IsHorizontal())
        axis->SetAxisPixels(0, length);
    else
        axis->SetAxisPixels(length, 0);
    axis->SetMinMax(min, max);
    axis->RefreshTickIncrement();
    axis->RefreshFirstTick();
    return axis;
}

std::vector<std::string> Labels(const CChartAxisV2& axis)
{
    std::vector<std::string> labels;
    for (double value : axis.TickValues())
        labels.push_back(axis.GetTickLabel(value));
    return labels;
}

TEST(ChartAxisTest, AutomaticTicksOfAHorizontalAxis)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* axis = MakeAxis(chart, kBottomAxis, 600, 0, 17);
    EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), 1.0);
    EXPECT_EQ(axis->GetDecimals(), 0);
    std::vector<std::string> expected;
    for (int i = 0; i <= 17; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(Labels(*axis), expected);

    // 25 pixels are shorter than one tick spacing: the step stays.
    axis->SetAxisPixels(0, 25);
    axis->SetMinMax(0, 1000);
    axis->RefreshTickIncrement();
    EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), 1.0);
}

// Tests run under a decimal-comma locale: the labels keep their point.
TEST(ChartAxisTest, AutomaticTicksOfAVerticalAxisAreLocaleFree)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* axis = MakeAxis(chart, kLeftAxis, 400, -2.5, 7.3);
    EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), 0.5);
    EXPECT_EQ(axis->GetDecimals(), 1);
    const std::vector<double> ticks = axis->TickValues();
    ASSERT_EQ(ticks.size(), 20u);
    EXPECT_DOUBLE_EQ(ticks.front(), -2.5);
    EXPECT_DOUBLE_EQ(ticks.back(), 7.0);
    EXPECT_EQ(axis->GetTickLabel(2.5), "2.5");
    EXPECT_EQ(axis->GetTickLabel(-1e-17), "0.0");
}

TEST(ChartAxisTest, FixedTickSteps)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* axis = MakeAxis(chart, kBottomAxis, 600, 0, 10);
    const struct
    {
        double step;
        int decimals;
    } cases[] = {{0.25, 1}, {0.05, 2}, {5, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(axis->SetTickIncrement(false, c.step));
        EXPECT_EQ(axis->GetDecimals(), c.decimals) << c.step;
        axis->RefreshTickIncrement(); // fixed: the automatic rule leaves it
        EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), c.step);
    }
    // A step that would never reach the end is refused; the last one stays.
    for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(axis->SetTickIncrement(false, step));
        EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), 5.0);
    }
}

// Whether any two labels the plan shows share a pixel.
bool LabelsOverlap(const AxisDrawing& plan)
{
    const ChartRect* last = nullptr;
    for (const AxisTickDrawing& tick : plan.ticks) {
        if (!tick.labelVisible)
            continue;
        if (last && tick.labelRect.left < last->right && last->left < tick.labelRect.right &&
            tick.labelRect.top < last->bottom && last->top < tick.labelRect.bottom)
            return true;
        last = &tick.labelRect;
    }
    return false;
}

// Labels never run into each other ("0.0000.0020.004"): automatic ticks go
// as far apart as their labels need, wider labels (a larger screen scale)
// further; a step chosen by hand shows only the labels that have room. A
// label that fits keeps its tick.
TEST(ChartAxisTest, TickLabelsNeverOverlap)
{
    struct Case
    {
        const char* what;
        int position;
        int length;
        double min, max;
        int charWidth, height; // of the measure's letters
        double fixedStep;      // 0: automatic
    };
    const Case cases[] = {
        {"strains across", kBottomAxis, 600, 0, 0.02, 6, 12, 0},
        {"strains across, scale 1.5", kBottomAxis, 600, 0, 0.02, 9, 18, 0},
        {"stresses up, scale 1.5", kLeftAxis, 300, 0, 0.0047, 9, 24, 0},
        {"long times across", kBottomAxis, 500, 0, 12345, 6, 12, 0},
        {"a step by hand", kBottomAxis, 600, 0, 0.02, 6, 12, 0.0005},
    };
    for (const Case& c : cases) {
        struct Measure final : ChartTextMeasure
        {
            int width, height;
            ChartSize TextExtent(const std::string& text, const ChartFontV2&) const override
            {
                return {static_cast<int>(text.size()) * width, height};
            }
        } measure;
        measure.width = c.charWidth;
        measure.height = c.height;
        ChartModelV2 chart;
        CChartStandardAxisV2* axis = MakeAxis(chart, c.position, c.length, c.min, c.max);
        if (c.fixedStep > 0)
            axis->SetTickIncrement(false, c.fixedStep);
        const double before = axis->GetTickIncrement();
        axis->SpaceTicksForLabels(measure);
        const AxisDrawing plan = axis->Plan(measure);
        EXPECT_FALSE(LabelsOverlap(plan)) << c.what;
        int shown = 0;
        for (const AxisTickDrawing& tick : plan.ticks)
            shown += tick.labelVisible;
        EXPECT_GE(shown, 3) << c.what;
        if (c.fixedStep > 0)
            EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), c.fixedStep) << c.what;
        else
            EXPECT_GE(axis->GetTickIncrement(), before) << c.what;
    }
    // Labels with room keep the automatic step.
    ChartModelV2 chart;
    CChartStandardAxisV2* axis = MakeAxis(chart, kBottomAxis, 600, 0, 17);
    axis->SpaceTicksForLabels(test::FixedMeasure());
    EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), 1.0);
}

TEST(ChartAxisTest, FirstTick)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* axis = chart.CreateStandardAxis(kBottomAxis);
    axis->SetTickIncrement(false, 0.5);
    const struct
    {
        double minimum;
        double first;
    } cases[] = {{0, 0}, {1.2, 1.5}, {-1.2, -1.0}, {-1.5, -1.5}, {2, 2}};
    for (const auto& c : cases) {
        axis->SetMinMax(c.minimum, c.minimum + 10);
        axis->RefreshFirstTick();
        EXPECT_DOUBLE_EQ(axis->GetFirstTick(), c.first) << c.minimum;
    }
    // Beyond a 32-bit count of steps.
    axis->SetTickIncrement(false, 1);
    axis->SetMinMax(5e9 + 0.5, 5e9 + 10);
    axis->RefreshFirstTick();
    EXPECT_DOUBLE_EQ(axis->GetFirstTick(), 5e9 + 1);
    // A step below the resolution of the values: one tick, and the loop ends.
    axis->SetTickIncrement(false, 1e-9);
    axis->SetMinMax(1e10, 1e10 + 1e-3);
    axis->RefreshFirstTick();
    EXPECT_LE(axis->TickValues().size(), 10000u);
}

TEST(ChartAxisTest, MappingBetweenValuesAndPixels)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* bottom = MakeAxis(chart, kBottomAxis, 500, 0, 100);
    EXPECT_EQ(bottom->ValueToScreen(50), 250);
    EXPECT_DOUBLE_EQ(bottom->ScreenToValue(250), 50);
    CChartStandardAxisV2* left = MakeAxis(chart, kLeftAxis, 400, 0, 100);
    EXPECT_EQ(left->ValueToScreen(25), 300);
    EXPECT_DOUBLE_EQ(left->ScreenToValue(300), 25);
    bottom->SetInverted(true);
    EXPECT_EQ(bottom->ValueToScreen(20), 400);
    // An empty range maps to the middle; an axis of no length to its start.
    bottom->SetInverted(false);
    bottom->SetMinMax(3, 3);
    EXPECT_EQ(bottom->ValueToScreen(3), 250);
    EXPECT_EQ(bottom->GetTickPos(3), 0);
    bottom->SetMinMax(0, 100);
    bottom->SetAxisPixels(40, 40);
    EXPECT_DOUBLE_EQ(bottom->ScreenToValue(90), 0);
    // Values far off the axis stay within what a pixel can be.
    bottom->SetAxisPixels(0, 500);
    EXPECT_EQ(bottom->ValueToScreen(1e300), 100000000);
}

TEST(ChartAxisTest, ZoomAndPan)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* axis = MakeAxis(chart, kBottomAxis, 500, 0, 100);
    axis->SetZoomMinMax(10, 10.0005);
    EXPECT_DOUBLE_EQ(axis->GetMin(), 10);
    EXPECT_DOUBLE_EQ(axis->GetMax(), 10.001);

    axis->SetMinMax(0, 100);
    axis->PanByPixels(100, 110);
    EXPECT_DOUBLE_EQ(axis->GetMin(), -2);
    EXPECT_DOUBLE_EQ(axis->GetMax(), 98);

    axis->SetMinMax(5, 5); // an empty range is not zoomed
    axis->SetZoomMinMax(0, 1);
    EXPECT_DOUBLE_EQ(axis->GetMin(), 5);
    axis->SetMinMax(0, 100);
    axis->m_ZoomEnabled = false;
    axis->SetZoomMinMax(0, 1);
    EXPECT_DOUBLE_EQ(axis->GetMax(), 100);
}

TEST(ChartAxisTest, DiscreteAxisLabelsTheMiddleOfItsIntervals)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* axis = MakeAxis(chart, kBottomAxis, 100, 0, 10);
    axis->SetTickIncrement(false, 2);
    axis->RefreshFirstTick();
    axis->SetDiscrete(true);
    EXPECT_EQ(axis->ValueToScreen(2.5), 30); // the middle of 2..4
    EXPECT_EQ(axis->GetTickPos(2), 20);      // marks stay on the boundaries
    EXPECT_DOUBLE_EQ(axis->TickValues().front(), -2);
}

TEST(ChartAxisTest, ReservedRoomAndDrawingPlan)
{
    ChartModelV2 chart;
    CChartStandardAxisV2* left = chart.CreateStandardAxis(kLeftAxis);
    left->SetMinMax(0, 100);
    left->SetLabelText("Force (mN)");
    const test::FixedMeasure measure;
    const ChartRect drawing{0, 0, 400, 300};
    ChartRect plotting = drawing;
    left->Place(drawing, plotting, kLeftAxis);
    left->RefreshTickIncrement();
    left->RefreshFirstTick();
    // Labels "0" ... "100": widest 18 pixels; the rotated label 12 + 4 wide.
    EXPECT_EQ(left->ReserveSpace(drawing, plotting, measure), 18 + 16 + 10);
    EXPECT_EQ(plotting.left, 44);
    EXPECT_EQ(plotting.top, 9);
    left->Place(drawing, plotting, kLeftAxis);
    const AxisDrawing plan = left->Plan(measure);
    ASSERT_TRUE(plan.visible);
    EXPECT_EQ(plan.lineFrom, (ChartPoint{43, 300}));
    EXPECT_EQ(plan.labelText, "Force (mN)");
    EXPECT_TRUE(plan.labelVertical);
    ASSERT_FALSE(plan.ticks.empty());
    EXPECT_EQ(plan.ticks.front().label, "0");
    EXPECT_EQ(plan.ticks.front().markFrom, (ChartPoint{43, 300}));
    EXPECT_EQ(plan.ticks.front().labelRect.left, 16 + 4);
    EXPECT_EQ(plan.gridPositions.size(), plan.ticks.size());
}

// Points that all hold one value (a channel that stayed at 0) give an
// automatic axis a span around it, the value in the middle and ticks on both
// sides; a value too large for a tenth more keeps its range of none.
TEST(ChartAxisTest, AnAutomaticAxisOverOneValueSpansAroundIt)
{
    const struct
    {
        double value;
        double low;
        double high;
    } cases[] = {
        {0, -1, 1},
        {505, 454.5, 555.5},
        {-0.002, -0.0022, -0.0018},
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
         std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases) {
        ChartModelV2 chart;
        CChartStandardAxisV2* axis = MakeAxis(chart, kLeftAxis, 400, 0, 0);
        chart.CreateStandardAxis(kBottomAxis);
        chart.CreateLineSerie()->SetPoints({1, 2, 3}, {c.value, c.value, c.value});
        axis->SetAutomaticMode(1);
        EXPECT_DOUBLE_EQ(axis->GetMin(), c.low) << c.value;
        EXPECT_DOUBLE_EQ(axis->GetMax(), c.high) << c.value;
        if (c.low == c.high)
            continue;
        axis->RefreshTickIncrement();
        axis->RefreshFirstTick();
        const std::vector<double> ticks = axis->TickValues();
        EXPECT_GE(ticks.size(), 3u) << c.value;
        EXPECT_LT(ticks.front(), c.value) << c.value;
        EXPECT_GT(ticks.back(), c.value) << c.value;
    }
}

TEST(ChartAxisTest, AutomaticModeWithoutSeriesStaysEmpty)
{
    test::CountingChart chart;
    CChartStandardAxisV2* axis = chart.CreateStandardAxis(kBottomAxis);
    chart.redraws = 0;
    axis->SetAutomaticMode(1);
    EXPECT_DOUBLE_EQ(axis->GetMin(), 0);
    EXPECT_DOUBLE_EQ(axis->GetMax(), 0);
    EXPECT_EQ(chart.redraws, 0);
}

} // namespace
} // namespace quenmark
