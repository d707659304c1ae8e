/*
 * Checks how an axis and its scroll bar follow each other: a zoom sets the bar's range and
 * position, and a request sent through the chart moves the bar and the visible range together. A
 * fake bar stores what the axis tells it, and a chart that reports a window hands out such bars,
 * so no platform control is needed. The fixture zooms both axes to a quarter of their data, which
 * gives round step counts. The position function is also tested alone, over a table of requests.
 */
#include "quenmark/controls/core/chart_model.h"
#include "quenmark/controls/core/chart_scroll_bar.h"
#include "quenmark/controls/core/chart_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quenmark {
namespace {

// A bar that keeps what it is told, as the other platform's bar would.
class FakeScrollBar final : public ChartAxisScrollBar
{
public:
    void SetScrollInfo(int minimum, int maximum, int page, int position) override
    {
        m_Minimum = minimum;
        m_Maximum = maximum;
        m_Page = page;
        m_Position = position;
    }
    void SetScrollPos(int position) override { m_Position = position; }
    int GetScrollPos() const override { return m_Position; }
    void GetScrollRange(int& minimum, int& maximum) const override
    {
        minimum = m_Minimum;
        maximum = m_Maximum;
    }
    ChartSize GetWindowSize() const override { return {17, 17}; }
    void Show(bool show) override { m_Shown = show; }

    int m_Minimum = 0;
    int m_Maximum = 0;
    int m_Page = 0;
    int m_Position = 0;
    bool m_Shown = false;

protected:
    void MoveWindow(const ChartRect&) override {}
};

// Reports a window, since a chart without one draws nothing on a refresh, and makes a new fake bar
// for every request, horizontal or vertical.
class ScrollingChart final : public ChartModelV2
{
protected:
    bool HasWindow() const override { return true; }
    std::unique_ptr<ChartAxisScrollBar> CreateScrollBar(bool) override
    {
        return std::make_unique<FakeScrollBar>();
    }
};

// The cast is unchecked: it holds because the bars of a ScrollingChart are made as FakeScrollBar.
// The axis must already have its bar and goes on owning it.
FakeScrollBar& BarOf(CChartAxisV2* axis)
{
    return *static_cast<FakeScrollBar*>(axis->GetScrollBar());
}

// Data over 0..100 on both axes, 0..25 of it visible.
class ChartScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart.CreateStandardAxis(kBottomAxis)->SetAutomaticMode(1);
        chart.CreateStandardAxis(kLeftAxis)->SetAutomaticMode(1);
        // Filling the series fits both automatic axes to 0..100, the range that undoing the zoom
        // returns to.
        chart.CreateLineSerie()->SetPoints(std::vector<double>{0, 50, 100}, std::vector<double>{0, 50, 100});
        chart.LayoutChart({0, 0, 600, 400}, measure);
        for (CChartAxisV2* axis : {chart.GetBottomAxis(), chart.GetLeftAxis()})
            axis->SetZoomMinMax(0, 25);
        chart.RefreshScreenAutoAxes();
    }

    test::FixedMeasure measure;
    ScrollingChart chart;
};

TEST_F(ChartScrollTest, ABarCountsTenthsOfTheVisibleSpan)
{
    int steps = 0;
    int position = 0;
    // A step is a tenth of the visible span, 25 / 10 = 2.5, so the data's 100 makes 40 steps. The
    // view starts at the lowest value, hence position 0.
    chart.GetBottomAxis()->GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(position, 0);
    const FakeScrollBar& bottom = BarOf(chart.GetBottomAxis());
    EXPECT_EQ(bottom.m_Maximum, 39);
    EXPECT_EQ(bottom.m_Page, 10);
    EXPECT_EQ(bottom.m_Position, 0);
    // Vertical bars run downwards: the lowest values are at the bottom.
    EXPECT_EQ(BarOf(chart.GetLeftAxis()).m_Position, 40 - 0 - 9);

    // An axis without series has one step, at position 1.
    ScrollingChart empty;
    empty.CreateStandardAxis(kBottomAxis)->SetMinMax(0, 10);
    empty.GetBottomAxis()->GetScrollbarSteps(steps, position);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(position, 1);
}

TEST(ChartScrollStepsTest, ARangeThatMeasuresNothingKeepsOneStep)
{
    // From -1e308 to 1e308 is 2e308, more than the largest double of about 1.8e308, so the span
    // overflows to infinity.
    constexpr double kFar = 1e308;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double low, high; // the series
        double minimum, maximum;
    } cases[] = {
        {-kFar, kFar, -kFar, kFar}, // span and data both beyond a double
        {0, 100, kNaN, 25},
        {0, 100, 0, kNaN},
    };
    for (const auto& c : cases) {
        ScrollingChart chart;
        CChartAxisV2* axis = chart.CreateStandardAxis(kBottomAxis);
        chart.CreateStandardAxis(kLeftAxis);
        chart.CreateLineSerie()->SetPoints(std::vector<double>{c.low, c.high}, std::vector<double>{0, 1});
        axis->SetMinMax(c.minimum, c.maximum);
        int steps = 0;
        int position = 0;
        axis->GetScrollbarSteps(steps, position);
        // An infinite or NaN span cannot be divided into steps that fit an int, so the axis
        // reports what it reports without series.
        EXPECT_EQ(steps, 1) << c.minimum << " " << c.maximum;
        EXPECT_EQ(position, 1) << c.minimum << " " << c.maximum;
    }
}

TEST_F(ChartScrollTest, RequestsMoveTheBarAndTheRange)
{
    CChartAxisV2* bottom = chart.GetBottomAxis();
    FakeScrollBar& bar = BarOf(bottom);
    // One step down moves the view by 2.5, from 0..25 to 2.5..27.5.
    chart.OnScroll(&bar, kScrollLineDown, 0);
    EXPECT_DOUBLE_EQ(bottom->GetMin(), 2.5);
    EXPECT_DOUBLE_EQ(bottom->GetMax(), 27.5);
    EXPECT_EQ(bar.m_Position, 1);
    // A page is ten steps, the whole visible span: 2.5 + 25 = 27.5, and the position goes from 1
    // to 11.
    chart.OnScroll(&bar, kScrollPageDown, 0);
    EXPECT_DOUBLE_EQ(bottom->GetMin(), 27.5);
    EXPECT_EQ(bar.m_Position, 11);
    chart.OnScroll(&bar, kScrollTop, 0);
    EXPECT_NEAR(bottom->GetMin(), 0, 1e-9);
    // The end of a scroll changes nothing: the range stays where the last request left it.
    chart.OnScroll(&bar, kScrollEnd, 0);
    EXPECT_NEAR(bottom->GetMin(), 0, 1e-9);

    // Down the vertical bar the values fall.
    CChartAxisV2* left = chart.GetLeftAxis();
    FakeScrollBar& leftBar = BarOf(left);
    // Position 21 on the vertical bar means 40 - 21 - 9 = 10 steps above the lowest value, and 10
    // * 2.5 = 25.
    chart.OnScroll(&leftBar, kScrollThumbTrack, 21);
    EXPECT_DOUBLE_EQ(left->GetMin(), 25);
    EXPECT_EQ(leftBar.m_Position, 21);
    left->UndoZoom();
    EXPECT_EQ(left->GetMin(), 0);
    EXPECT_EQ(left->GetMax(), 100);
    // With all of 0..100 visible a step is 10, so there are ten steps and the last is number 9.
    EXPECT_EQ(leftBar.m_Maximum, 9);
}

TEST(ChartScrollPositionTest, EveryCodeMovesWithinItsLimits)
{
    const struct
    {
        int code;
        int old;
        int expected;
    } cases[] = {
        {kScrollLineUp, 5, 4},      {kScrollLineUp, 0, 0},
        {kScrollLineDown, 29, 30},  {kScrollLineDown, 30, 30},
        {kScrollPageUp, 15, 5},     {kScrollPageUp, 4, 0},
        {kScrollPageUp, 0, 0},      {kScrollPageDown, 5, 15},
        {kScrollPageDown, 29, 39},  {kScrollPageDown, 30, 30},
        {kScrollThumbTrack, 5, 17}, {kScrollThumbPosition, 5, 17},
        {kScrollTop, 20, 0},        {kScrollBottom, 3, 39},
        {kScrollEnd, 7, 7},         {42, 7, 7},
    };
    // All cases share the range 0..39 and a thumb at 17, which only the two thumb codes use. The
    // unknown code 42 keeps the old position.
    for (const auto& c : cases)
        EXPECT_EQ(ChartScrollPosition(c.code, c.old, 0, 39, 17), c.expected) << c.code << " from " << c.old;
}

TEST_F(ChartScrollTest, AnAutoHiddenBarShowsUnderTheMouseOnly)
{
    FakeScrollBar& bar = BarOf(chart.GetBottomAxis());
    chart.RefreshCtrl(); // places the bars
    const ChartRect& place = bar.GetWindowRect();
    const ChartRect& plot = chart.GetPlottingRect();
    // The fake bar is 17 pixels high, so it lies inside the plotting rectangle along its bottom
    // edge.
    EXPECT_EQ(place, (ChartRect{plot.left + 1, plot.bottom - 17, plot.right, plot.bottom}));
    const ChartPoint over{place.left + 5, place.top + 5};
    chart.OnMouseMove(over);
    EXPECT_FALSE(bar.m_Shown);
    bar.m_AutoHide = true;
    chart.OnMouseMove(over);
    EXPECT_TRUE(bar.m_Shown);
    chart.OnMouseMove({place.left + 5, place.top - 30});
    EXPECT_FALSE(bar.m_Shown);
    // Disabling the bar overrides automatic hiding: the mouse over its place no longer shows it.
    bar.m_Enabled = false;
    chart.OnMouseMove(over);
    EXPECT_FALSE(bar.m_Shown);
}

} // namespace
} // namespace quenmark
