/*
 * Exercises the chart model through its public calls: the colours, axes and ids new series
 * receive, the counted refresh lock, the single redraw after filling a series, and the arithmetic
 * of the layout. The shared test support supplies a chart that counts its redraws and a text
 * measure with fixed sizes, which makes the expected pixels predictable. Axes are created before
 * series, because a series takes its axes from the chart when it is made.
 */
#include "quenmark/controls/core/chart_model.h"
#include "quenmark/controls/core/chart_test_support.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(ChartModelV2Test, SeriesTakeThePaletteInTurn)
{
    ChartModelV2 chart;
    chart.CreateStandardAxis(kBottomAxis);
    chart.CreateStandardAxis(kLeftAxis);
    std::vector<ColorRef> colours;
    // Eleven series go once round the palette and one further, so index 10 has the red of index 0
    // again.
    for (int i = 0; i < 11; ++i)
        colours.push_back(chart.CreateLineSerie()->GetColor());
    EXPECT_EQ(colours[0], Rgb(255, 0, 0));
    EXPECT_EQ(colours[1], Rgb(0, 150, 0));
    EXPECT_EQ(colours[9], Rgb(64, 128, 128));
    EXPECT_EQ(colours[10], Rgb(255, 0, 0));
    chart.RemoveAllSeries();
    EXPECT_TRUE(chart.GetSeries().empty());
    // Removing the series restarts the palette too: otherwise this twelfth series would get the
    // second colour, Rgb(0, 150, 0).
    EXPECT_EQ(chart.CreateLineSerie()->GetColor(), Rgb(255, 0, 0));
    // Series take their axes and ids in creation order.
    CChartLineSerieV2* a = chart.CreateLineSerie();
    CChartLineSerieV2* b = chart.CreateLineSerie();
    EXPECT_LT(a->GetSerieId(), b->GetSerieId());
    EXPECT_EQ(a->GetHorizontalAxis(), chart.GetBottomAxis());
}

TEST(ChartModelV2Test, ASeriesNeedsItsAxes)
{
    ChartModelV2 chart;
    chart.CreateStandardAxis(kBottomAxis);
    EXPECT_EQ(chart.CreateLineSerie(), nullptr);
    EXPECT_EQ(chart.CreateStandardAxis(7), nullptr);
}

TEST(ChartModelV2Test, RefreshLockCountsAndRedrawsOnce)
{
    test::CountingChart chart;
    chart.RefreshCtrl();
    EXPECT_EQ(chart.redraws, 1);
    // The counter falls from 1 to -1, so the first unlock only reaches 0 and the requests stay
    // pending. The second brings it back to 1 and draws both as one.
    chart.EnableRefresh(false);
    chart.EnableRefresh(false);
    chart.RefreshCtrl();
    chart.RefreshCtrl();
    chart.EnableRefresh(true);
    EXPECT_EQ(chart.redraws, 1);
    chart.EnableRefresh(true);
    EXPECT_EQ(chart.redraws, 2);
    chart.EnableRefresh(true); // nothing pending
    EXPECT_EQ(chart.redraws, 2);
    // An unlock without a lock leaves 2: one lock does not stop refreshing.
    chart.EnableRefresh(false);
    chart.RefreshCtrl();
    EXPECT_EQ(chart.redraws, 3);

    // Without a window nothing is drawn and nothing stays pending.
    ChartModelV2 windowless;
    windowless.EnableRefresh(false);
    windowless.RefreshCtrl();
    windowless.EnableRefresh(true);
    EXPECT_EQ(windowless.GetRefreshCounter(), 1);
}

TEST(ChartModelV2Test, FillingASeriesRedrawsOnce)
{
    test::CountingChart chart;
    chart.CreateStandardAxis(kBottomAxis)->SetAutomaticMode(1);
    chart.CreateStandardAxis(kLeftAxis)->SetAutomaticMode(1);
    CChartLineSerieV2* series = chart.CreateLineSerie();
    // Forgets redraws from the setup, so that only those of SetPoints count. It locks the refresh
    // while both axes are refitted.
    chart.redraws = 0;
    series->SetPoints({0, 1, 2}, {5, 6, 7});
    EXPECT_EQ(chart.redraws, 1);
}

TEST(ChartModelV2Test, LayoutLeavesThePlottingRectangleToTheSeries)
{
    ChartModelV2 chart;
    CChartAxisV2* bottom = chart.CreateStandardAxis(kBottomAxis);
    CChartAxisV2* left = chart.CreateStandardAxis(kLeftAxis);
    bottom->SetMinMax(0, 20);
    left->SetMinMax(0, 100);
    CChartLineSerieV2* series = chart.CreateLineSerie();
    const test::FixedMeasure measure;
    chart.LayoutChart({3, 3, 603, 403}, measure);
    const ChartRect& plotting = chart.GetPlottingRect();
    // Left: labels up to "100" (18) + 10; bottom: one label line (12) + 6; the
    // right edge leaves half the widest bottom label ("20": 6) + 3.
    EXPECT_EQ(plotting.left, 3 + 28);
    EXPECT_EQ(plotting.bottom, 403 - 18);
    EXPECT_EQ(plotting.right, 603 - 6 - 3);
    // An axis starts at its lowest value: left for the horizontal one, bottom for the vertical
    // one, as screen y grows downwards.
    EXPECT_EQ(bottom->GetStartPos(), plotting.left);
    EXPECT_EQ(left->GetStartPos(), plotting.bottom);
    EXPECT_EQ(series->GetPlottingRect().right, plotting.right + 1);
}

} // namespace
} // namespace quenmark
