#include "controls/core/chart_serie.h"

#include "controls/core/chart_line_serie.h"
#include "controls/core/chart_model.h"
#include "controls/core/chart_points_serie.h"
#include "controls/core/recording_chart_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace controls {
namespace {

class ChartSerieTest : public ::testing::Test
{
protected:
    CChartAxis& X() { return *m_Model.GetBottomAxis(); }
    CChartAxis& Y() { return *m_Model.GetLeftAxis(); }

    ChartModel m_Model;
    CChartSerie& m_Serie = *m_Model.AddSerie(CChartSerie::kLine);
};

TEST_F(ChartSerieTest, TheRingKeepsTheNewest3600Points)
{
    X().SetMinMax(0.0, 10.0);
    for (int i = 1; i <= 3601; ++i)
        m_Serie.AddPoint(i, 0.0);
    EXPECT_TRUE(m_Serie.IsWrapped());
    EXPECT_EQ(m_Serie.GetCount(), 1);
    const std::vector<ChartValue> points = m_Serie.GetPoints();
    ASSERT_EQ(points.size(), 3600u);
    EXPECT_EQ(points.front(), (ChartValue{2.0, 0.0}));
    EXPECT_EQ(points.back(), (ChartValue{3601.0, 0.0}));

    // The full draw joins them oldest first, from the second point ever added.
    X().m_StartPixel = 0;
    X().m_EndPixel = 10;
    RecordingChartCanvas canvas;
    m_Model.DrawSeries(canvas);
    ASSERT_EQ(canvas.m_Polylines.size(), 1u);
    EXPECT_EQ(canvas.m_Polylines[0].size(), 3600u);
    EXPECT_EQ(canvas.m_Polylines[0].front().x, 2);
}

TEST_F(ChartSerieTest, ThinningDropsPointsCloseToTheLastStored)
{
    // 1/500 of 0..100 is 0.2, 1/300 of 0..30 is 0.1.
    X().SetMinMax(0.0, 100.0);
    Y().SetMinMax(0.0, 30.0);
    struct Step
    {
        double x, y;
        int count; // after the point
    };
    const Step steps[] = {
        {1.0, 1.0, 1},   // the first point
        {1.1, 1.05, 2},  // close, but the series held one point
        {1.2, 1.1, 2},   // close: dropped
        {1.3, 1.2, 3},   // 0.15 vertically is far enough
        {1.6, 1.25, 4},  // 0.4 horizontally is far enough
        {1.79, 1.34, 4}, // both just inside
    };
    for (const Step& step : steps) {
        m_Serie.AddPoint(step.x, step.y);
        EXPECT_EQ(m_Serie.GetCount(), step.count) << step.x;
    }
    // Wrapped, even a series of one stored point thins.
    for (int i = 0; i < 3596; ++i)
        m_Serie.AddPoint(10.0 + i, 0.0);
    ASSERT_TRUE(m_Serie.IsWrapped());
    m_Serie.AddPoint(3605.1, 0.0);
    EXPECT_EQ(m_Serie.GetCount(), 0);
    // Values that are not finite never reach the ring.
    m_Serie.AddPoint(std::numeric_limits<double>::quiet_NaN(), 100.0);
    m_Serie.AddPoint(5000.0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(m_Serie.GetCount(), 0);
}

TEST_F(ChartSerieTest, ScrollingAxesKeepTheirSpan)
{
    X().SetMinMax(0.0, 60.0);
    X().SetScrolling(true);
    Y().SetMinMax(-1.0, 1.0);
    Y().SetScrolling(true);
    m_Serie.AddPoint(75.0, 0.0);
    EXPECT_EQ(X().m_Min, 15.0);
    EXPECT_EQ(X().m_Max, 75.0);
    EXPECT_TRUE(m_Model.FullRedrawNeeded());
    m_Serie.AddPoint(76.0, -3.0);
    EXPECT_EQ(X().m_Min, 16.0);
    EXPECT_EQ(Y().m_Min, -3.0);
    EXPECT_EQ(Y().m_Max, -1.0);
}

TEST_F(ChartSerieTest, AnAutomaticAxisStartsAtTheFirstPointAndGrows)
{
    X().m_Automatic = true;
    X().m_Min = X().m_Max = 0.0;
    m_Serie.AddPoint(5.0, 0.0);
    EXPECT_EQ(X().m_Min, 5.0);
    EXPECT_EQ(X().m_Max, 5.0);
    EXPECT_TRUE(X().m_RangeSet);
    // Past the series' lowest and highest points by a tenth of the new span.
    m_Serie.AddPoint(7.0, 0.0);
    EXPECT_DOUBLE_EQ(X().m_Min, 4.8);
    EXPECT_DOUBLE_EQ(X().m_Max, 7.2);
    m_Serie.AddPoint(3.0, 0.0);
    EXPECT_DOUBLE_EQ(X().m_Min, 3.0 - 0.42);
    EXPECT_DOUBLE_EQ(X().m_Max, 7.0 + 0.42);

    // A full redraw takes the data's range with 0, widened by the axis' own.
    X().SetMinMax(2.0, 9.0);
    RecordingChartCanvas canvas;
    m_Model.DrawBackground(canvas, {0, 0, 400, 300}, {});
    EXPECT_EQ(X().m_Min, 0.0);
    EXPECT_EQ(X().m_Max, 9.0);
}

// Whichever point of a series is its lowest or highest, the first ones too,
// an automatic axis keeps it a tenth of the data's span inside its edges.
TEST(ChartSerieHeadroomTest, TheSeriesExtremesStayInsideAnAutomaticAxis)
{
    struct Case
    {
        const char* name;
        double startTop; // the axis starts at 0 to this
        std::vector<double> values;
    };
    const Case cases[] = {
        {"the first point highest", 0.0, {2.75, 2.0, 1.0, 0.0}},
        {"the first point lowest", 0.0, {0.0, 1.0, 5.0}},
        {"the first two points highest", 0.0, {2.75, 2.75, 0.0}},
        {"a small step from the first, then a fall", 0.0, {2.75, 2.7499, 0.0, -1.0}},
        {"rising, then falling past the first", 0.0, {1.0, 3.0, -2.0}},
        {"negative values only", 0.0, {-4.0, -1.0, -8.0}},
        {"passing a range that held the first point", 1.0, {0.5, 0.9, 3.0, -3.0}},
    };
    for (const Case& c : cases) {
        ChartModel model;
        CChartSerie& serie = *model.AddSerie(CChartSerie::kLine);
        CChartAxis& y = *model.GetLeftAxis();
        y.m_Automatic = true;
        y.SetMinMax(0.0, c.startTop);
        for (size_t i = 0; i < c.values.size(); ++i)
            serie.AddPoint(static_cast<double>(i), c.values[i]);
        const auto [low, high] = std::minmax_element(c.values.begin(), c.values.end());
        // A hair under the tenth, for the rounding of the sums.
        const double headroom = (*high - *low) / 10.0 * (1.0 - 1e-9);
        EXPECT_GE(y.m_Max - *high, headroom) << c.name << ": " << y.m_Min << " to " << y.m_Max;
        EXPECT_GE(*low - y.m_Min, headroom) << c.name << ": " << y.m_Min << " to " << y.m_Max;
    }
}

TEST_F(ChartSerieTest, AHoldAtTheDatasEdgeIsDrawnInsideThePlotWithoutRedrawing)
{
    Y().m_Automatic = true;
    Y().SetMinMax(0.0, 1.0);
    X().SetMinMax(0.0, 100.0);
    for (int i = 0; i <= 10; ++i)
        m_Serie.AddPoint(i, 0.5 * i);
    EXPECT_TRUE(m_Model.TakeFullRedraw());
    // The plateau at 5 stays below the top, and asks for no redraw.
    for (int i = 11; i <= 20; ++i)
        m_Serie.AddPoint(i, 5.0);
    EXPECT_FALSE(m_Model.TakeFullRedraw());
    EXPECT_GT(Y().m_Max, 5.0);
    Y().m_StartPixel = 100;
    Y().m_EndPixel = 0;
    EXPECT_GT(Y().ValueToScreen(5.0), Y().m_EndPixel);

    // Values as large as a double grows to: the range stays finite.
    const double largest = std::numeric_limits<double>::max();
    m_Serie.AddPoint(21.0, largest);
    m_Serie.AddPoint(22.0, -largest);
    EXPECT_EQ(Y().m_Max, largest);
    EXPECT_EQ(Y().m_Min, -largest);
}

TEST_F(ChartSerieTest, ClearingKeepsTheNewestPointOrNothing)
{
    m_Serie.ClearToLastPoint();
    EXPECT_EQ(m_Serie.GetPoints().size(), 0u);
    EXPECT_FALSE(m_Model.TakeFullRedraw());

    for (int i = 0; i < 3700; ++i)
        m_Serie.AddPoint(i, i);
    m_Serie.RefreshNewPoints();
    m_Serie.ClearToLastPoint();
    EXPECT_EQ(m_Serie.GetPoints(), (std::vector<ChartValue>{{3699.0, 3699.0}}));
    EXPECT_FALSE(m_Serie.IsWrapped());
    EXPECT_EQ(m_Serie.GetDrawPosition(), 0);
    EXPECT_TRUE(m_Model.TakeFullRedraw());

    m_Serie.Clear();
    EXPECT_TRUE(m_Serie.GetPoints().empty());
    EXPECT_FALSE(m_Model.TakeFullRedraw());
}

TEST_F(ChartSerieTest, TheDrawPositionFollowsTheNewestPoint)
{
    X().SetMinMax(0.0, 10.0);
    EXPECT_FALSE(m_Serie.RefreshNewPoints());
    m_Serie.AddPoint(1.0, 0.0);
    EXPECT_FALSE(m_Serie.RefreshNewPoints()); // one point: no segment yet
    for (int i = 2; i <= 5; ++i)
        m_Serie.AddPoint(i, 0.0);
    EXPECT_TRUE(m_Serie.RefreshNewPoints());
    EXPECT_EQ(m_Serie.GetDrawPosition(), 4);
    EXPECT_FALSE(m_Serie.RefreshNewPoints());
    // Across the end of the ring.
    for (int i = 6; i <= 3603; ++i)
        m_Serie.AddPoint(i, 0.0);
    EXPECT_TRUE(m_Serie.RefreshNewPoints());
    EXPECT_EQ(m_Serie.GetDrawPosition(), 2);
    // A full redraw still owed asks for a repaint without new points.
    m_Serie.ClearToLastPoint();
    EXPECT_TRUE(m_Serie.RefreshNewPoints());

    CChartSerie& points = *m_Model.AddSerie(CChartSerie::kPoints);
    m_Model.TakeFullRedraw();
    for (int i = 1; i <= 3601; ++i)
        points.AddPoint(i, 0.0);
    EXPECT_TRUE(points.RefreshNewPoints());
    points.AddPoint(4000.0, 0.0);
    EXPECT_TRUE(points.RefreshNewPoints());
    EXPECT_FALSE(points.RefreshNewPoints());
}

TEST_F(ChartSerieTest, LegendEntriesOfBothKinds)
{
    auto& line = static_cast<CChartLineSerie&>(m_Serie);
    line.m_PenWidth = 3;
    EXPECT_EQ(line.GetLegendSize(), (ChartSize{9, 3}));
    RecordingChartCanvas canvas;
    EXPECT_EQ(line.DrawLegend(canvas, {}, 100, 20, 9), 0);
    EXPECT_TRUE(canvas.m_Texts.empty());
    line.m_Name = "X Force";
    EXPECT_EQ(line.DrawLegend(canvas, {}, 100, 20, 9), 13);
    EXPECT_EQ(canvas.m_Texts.back().at, (ChartPoint{115, 20}));
    EXPECT_EQ(canvas.m_Lines.back().from, (ChartPoint{103, 26}));
    EXPECT_EQ(canvas.m_Lines.back().to, (ChartPoint{109, 26}));
    EXPECT_EQ(canvas.m_Lines.back().width, 3);

    auto& points = static_cast<CChartPointsSerie&>(*m_Model.AddSerie(CChartSerie::kPoints));
    points.m_Name = "Y";
    points.m_Shape = kShapeTriangle;
    // A 5-pixel shape centred on 13-pixel text.
    EXPECT_EQ(points.DrawLegend(canvas, {}, 100, 20, 9), 13);
    EXPECT_EQ(canvas.m_Shapes.back().rect, (ChartRect{104, 24, 109, 29}));
    points.m_PointHeight = 20;
    EXPECT_EQ(points.DrawLegend(canvas, {}, 100, 20, 9), 20);
}

} // namespace
} // namespace controls
