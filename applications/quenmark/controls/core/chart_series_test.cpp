/*
 * Checks a line series against a chart with fixed pixel axes, from stored points through ranges
 * and look-up to the pixels of a drawing. The fixture tests share one pattern: set the axis
 * ranges, set the points, then compare indices or pixels worked out by hand. The drawing plan is
 * the one part with memory, since PlanDraw goes on from the point the previous plan ended at, so
 * the order of those calls matters. The Bezier and column-thinning tests call static or free
 * functions and need no chart.
 */
#include "quenmark/controls/core/chart_series.h"
#include "quenmark/controls/core/chart_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenmark {
namespace {

// A chart 500 x 400 pixels of plotting area with a bottom and a left axis.
class SeriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both axes and the series come from the chart as plain pointers, and the fixture never
        // deletes them.
        bottom = chart.CreateStandardAxis(kBottomAxis);
        left = chart.CreateStandardAxis(kLeftAxis);
        bottom->SetAxisPixels(0, 500);
        // The start pixel is the larger one because y grows downwards: the axis minimum lies at
        // the bottom, pixel 400, and the maximum at pixel 0.
        left->SetAxisPixels(400, 0);
        series = chart.CreateLineSerie();
    }
    // With 0 to 10 on both axes one unit is 50 pixels across and 40 up, so the value (5, 5) lands
    // on pixel (250, 200). Many expected pixels below follow from this.
    void SetAxes(double xMin, double xMax, double yMin, double yMax)
    {
        bottom->SetMinMax(xMin, xMax);
        left->SetMinMax(yMin, yMax);
    }

    // Googletest builds a new fixture for each test, so no axis range, flag or last drawn index
    // passes from one test to the next.
    ChartModelV2 chart;
    CChartAxisV2* bottom = nullptr;
    CChartAxisV2* left = nullptr;
    CChartLineSerieV2* series = nullptr;
};

TEST_F(SeriesTest, PointsAreKeptInXOrderWithTheirExtremes)
{
    // Each y must travel with its x when the points are sorted: the stored order is (1, 10), (2,
    // 20), (3, 30).
    series->SetPoints({3, 1, 2}, {30, 10, 20});
    ASSERT_EQ(series->GetPointsCount(), 3u);
    EXPECT_EQ(series->GetPoints()[0].x, 1);
    EXPECT_EQ(series->GetPoints()[2].y, 30);
    double low = 0;
    double high = 0;
    ASSERT_TRUE(series->GetSerieYMinMax(low, high));
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 30);
    // Hiding alone is enough to make the series report no extremes; its three points are still
    // set.
    series->SetVisible(false);
    EXPECT_FALSE(series->GetSerieXMinMax(low, high));
}

TEST_F(SeriesTest, BinarySearchGivesAnIndexNextToTheValue)
{
    series->SetPoints({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0});
    // The result is only a neighbour of the value: 1.5 gives index 1, the point just below it,
    // while 2 gives 3, one past the exact match at index 2. A caller has to look at the points
    // around the index.
    EXPECT_EQ(series->BinarySearch(1.5, 0, 4), 1u);
    EXPECT_EQ(series->BinarySearch(2, 0, 4), 3u);
}

TEST_F(SeriesTest, DrawingCoversTheVisiblePointsAndOneMoreEachSide)
{
    std::vector<double> x;
    for (int i = 0; i <= 8; ++i)
        x.push_back(i * 5.0);
    series->SetPoints(x, std::vector<double>(x.size(), 1.0));
    // With an axis from 12 to 22 the points 15 and 20 are in view, and one more on each side gives
    // 10 and 25. From 10 to 20 the first point drawn is the one on the minimum, not the 5 before
    // it, while a point on the maximum still brings in the next one, 25.
    for (const auto& [from, to] : {std::pair{12.0, 22.0}, std::pair{10.0, 20.0}}) {
        SetAxes(from, to, 0, 2);
        size_t first = 0;
        size_t last = 0;
        ASSERT_TRUE(series->GetDrawnPoints(first, last));
        EXPECT_EQ(series->GetPoints()[first].x, 10) << from;
        EXPECT_EQ(series->GetPoints()[last].x, 25) << from;
    }
    // One point draws nothing.
    series->SetPoints({1}, {1});
    EXPECT_TRUE(series->GetPolyline().empty());
}

// Points on the axis's minimum (a line rising at the start of the axis, or
// every point of an axis that spans one value) are drawn from the first of
// them, not from the last: the two used to draw a single short mark.
TEST_F(SeriesTest, PointsOnTheAxisMinimumAreDrawnFromTheFirst)
{
    // In the second row the point at -5 is left out although it is next to the range, because a
    // point on the minimum already starts the line there. The third row has an axis of no width,
    // and all five points are still drawn.
    const struct
    {
        std::vector<double> x;
        double from;
        double to;
        size_t first;
    } cases[] = {
        {{0, 0, 0, 5, 10}, 0, 10, 0},
        {{-5, 0, 0, 0, 5}, 0, 10, 1},
        {{2, 2, 2, 2, 2}, 2, 2, 0},
    };
    for (const auto& c : cases) {
        series->SetPoints(c.x, {0, 1, 2, 3, 4});
        SetAxes(c.from, c.to, 0, 4);
        size_t first = 0;
        size_t last = 0;
        ASSERT_TRUE(series->GetDrawnPoints(first, last));
        EXPECT_EQ(first, c.first) << c.x[0] << " " << c.from;
        EXPECT_EQ(last, 4u) << c.x[0] << " " << c.from;
    }
}

TEST_F(SeriesTest, PolylineDropsPointsOnTheSamePixel)
{
    SetAxes(0, 10, 0, 10);
    // The point at 0.001 lies 0.05 pixels from the first, so both land on (0, 400) and just one is
    // kept.
    series->SetPoints({0, 0.001, 5, 10}, {0, 0, 5, 10});
    const std::vector<ChartPoint> line = series->GetPolyline();
    EXPECT_EQ(line, (std::vector<ChartPoint>{{0, 400}, {250, 200}, {500, 0}}));
}

// A drawing maps its points with the axes' range and pixels read once: the
// same pixels as each axis maps a value to, whichever way the axes run.
TEST_F(SeriesTest, APolylineMapsItsPointsAsTheAxesDo)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        bool reversedX;
        bool reversedY;
        bool discreteX; // intervals of 2
        // A maximum of 0 makes the vertical range 0 to 0, where a value has no proportion to map
        // by.
        double yMax;
        std::vector<double> y;
        std::vector<ChartPoint> line;
    };
    // In the plain row 2.5 maps to 2.5 * 50 = 125 across and 400 - 2.5 * 40 = 300 down. Not a
    // number takes the pixel of the minimum, 400. An infinity is held to 100000000 pixels from
    // there, which gives 400 - 100000000 = -99999600 upwards and 100000400 downwards. In the
    // discrete row 2.5 falls in the interval 2 to 4, whose middle 3 is pixel 150, and 10 opens the
    // interval 10 to 12, whose middle lies past the axis end at 550.
    const Case cases[] = {
        {"plain", false, false, false, 10, {0, 2.5, 5, 10}, {{0, 400}, {125, 300}, {250, 200}, {500, 0}}},
        {"reversed vertical, the first point on the corner pixel",
         false,
         true,
         false,
         10,
         {0, 2.5, 5, 10},
         {{0, 0}, {125, 100}, {250, 200}, {500, 400}}},
        {"reversed horizontal",
         true,
         false,
         false,
         10,
         {0, 2.5, 5, 10},
         {{500, 400}, {375, 300}, {250, 200}, {0, 0}}},
        {"not a number at the start, infinities held to the pixel limit",
         false,
         false,
         false,
         10,
         {kNaN, 2.5, kInf, -kInf},
         {{0, 400}, {125, 300}, {250, -99999600}, {500, 100000400}}},
        {"an empty range in the middle",
         false,
         false,
         false,
         0,
         {0, 0, 0, 0},
         {{0, 200}, {125, 200}, {250, 200}, {500, 200}}},
        {"discrete: the middle of each interval",
         false,
         false,
         true,
         10,
         {0, 2.5, 5, 10},
         {{50, 400}, {150, 300}, {250, 200}, {550, 0}}},
    };
    // The tick increment is set through the standard axis type, while the fixture holds the base
    // pointer. The assertion ends the test before a failed cast could be used.
    auto* standard = dynamic_cast<CChartStandardAxisV2*>(bottom);
    ASSERT_NE(standard, nullptr);
    standard->SetTickIncrement(false, 2);
    for (const Case& c : cases) {
        SetAxes(0, 10, 0, c.yMax);
        // All three flags are written on every pass because the rows share the same axes; a flag
        // left over from the row before would change the pixels.
        bottom->SetInverted(c.reversedX);
        left->SetInverted(c.reversedY);
        bottom->SetDiscrete(c.discreteX);
        series->SetPoints({0, 2.5, 5, 10}, c.y);
        EXPECT_EQ(series->GetPolyline(), c.line) << c.what;
        // The four points lie in four different pixel columns, so thinning has nothing to remove
        // and the plan must equal the polyline.
        EXPECT_EQ(series->PlanDrawAll().line, c.line) << c.what;
        // Pixel i belongs to point i only because no two neighbours in these rows share a pixel,
        // so none was dropped.
        for (size_t i = 0; i < c.line.size(); ++i)
            EXPECT_EQ(series->GetPointScreenCoord(i), c.line[i]) << c.what << " " << i;
    }
}

TEST_F(SeriesTest, HitTest)
{
    SetAxes(0, 500, 0, 400); // one value per pixel: y pixel = 400 - y
    series->SetPoints({0, 100, 102}, {0, 0, 0});
    const struct
    {
        ChartPoint click;
        bool hit;
        // The index of the point near the click, or -1 when the click is near none, even if it
        // hits the line.
        int index;
    } cases[] = {
        {{50, 402}, true, -1},  // within 3 pixels of the line, far from both ends
        {{50, 404}, false, -1}, // 4 pixels off
        {{3, 400}, true, 0},    // near the first point
        {{101, 399}, true, 2},  // near both ends of a short segment: the later point
        {{200, 400}, false, -1},
    };
    for (const auto& c : cases) {
        // No row expects 7, so the check on the index also shows that it is written on a miss.
        int index = 7;
        EXPECT_EQ(series->IsPointOnSerie(c.click, index), c.hit) << c.click.x << "," << c.click.y;
        EXPECT_EQ(index, c.index) << c.click.x << "," << c.click.y;
    }
    series->SetPoints({10, 10}, {10, 10}); // a segment of no length is never hit
    int index = 0;
    // The click is exactly on the doubled point, 400 - 10 = 390, and still does not count.
    EXPECT_FALSE(series->IsPointOnSerie({10, 390}, index));
    series->SetPoints({0, 100}, {0, 0});
    series->SetVisible(false);
    EXPECT_FALSE(series->IsPointOnSerie({50, 400}, index));
}

TEST_F(SeriesTest, VisibleExtremesOfASeriesOrderedByX)
{
    SetAxes(1, 3, 0, 100);
    // The 50 at x = 0 lies outside the axis and would become the maximum if it were counted.
    series->SetPoints({0, 1, 2, 3, 4}, {50, 10, 20, 30, 40});
    double low = 0;
    double high = 0;
    ASSERT_TRUE(series->GetVisibleYMinMax(low, high));
    // The range found is x = 1 to 4; its last point (y = 40) is left out.
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 30);
    // The same series gives no visible range for x, although points are in view.
    EXPECT_FALSE(series->GetVisibleXMinMax(low, high));
}

TEST_F(SeriesTest, AutomaticAxesFitThePoints)
{
    bottom->SetAutomaticMode(1);
    left->SetAutomaticMode(1);
    series->SetPoints({2, 4, 6}, {-1, 5, 3});
    // Setting the points is enough for the automatic axes to follow; no further call is made
    // before they are read.
    EXPECT_EQ(bottom->GetMin(), 2);
    EXPECT_EQ(bottom->GetMax(), 6);
    EXPECT_EQ(left->GetMin(), -1);
    EXPECT_EQ(left->GetMax(), 5);
    // A first series that reports nothing leaves 0 inside the range.
    series->SetVisible(false);
    chart.CreateLineSerie()->SetPoints({2, 4, 6}, {1, 5, 3});
    // The second series alone would give minimums of 2 and 1.
    EXPECT_EQ(bottom->GetMin(), 0);
    EXPECT_EQ(left->GetMin(), 0);
}

TEST(BezierControlPointsTest, StraightKnotsGiveControlPointsAThirdApart)
{
    std::vector<double> first;
    std::vector<double> second;
    CChartXYSerieV2::GetBezierControlPoints({0, 3, 6, 9}, first, second);
    // Four knots make three segments, and each segment has one first and one second control point.
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Segment i runs from 3i to 3i + 3, so its control points lie at 3i + 1 and 3i + 2.
        EXPECT_NEAR(first[i], 3.0 * i + 1, 1e-12) << i;
        EXPECT_NEAR(second[i], 3.0 * i + 2, 1e-12) << i;
    }
    // Fewer than two knots make no segment.
    CChartXYSerieV2::GetBezierControlPoints({5}, first, second);
    // Both vectors still held three values from the call above, so the function has to empty them
    // itself.
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
}

TEST(BezierControlPointsTest, TheCurveIsSmoothAndMovesWithItsKnots)
{
    const std::vector<double> knots{0, 4, 1, 7, 3};
    std::vector<double> first;
    std::vector<double> second;
    CChartXYSerieV2::GetBezierControlPoints(knots, first, second);
    ASSERT_EQ(first.size(), 4u);
    // Where two curves meet, the knot lies midway between the control points
    // on either side (one slope); inside the chain the bends match too.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NEAR(second[i - 1] + first[i], 2 * knots[i], 1e-9) << i;
    // Both sides are the second difference of a segment at the shared knot, which is a sixth of
    // its second derivative there. The loop covers knots 1 and 2.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_NEAR(first[i - 1] - 2 * second[i - 1] + knots[i], knots[i] - 2 * first[i] + second[i], 1e-9)
            << i;
    // Shifted knots shift every control point alike, one segment included.
    for (const std::vector<double>& shape : {knots, std::vector<double>{100, 300}}) {
        std::vector<double> shifted = shape;
        for (double& knot : shifted)
            knot += 250;
        std::vector<double> a1, a2, b1, b2;
        CChartXYSerieV2::GetBezierControlPoints(shape, a1, a2);
        CChartXYSerieV2::GetBezierControlPoints(shifted, b1, b2);
        for (size_t i = 0; i < a1.size(); ++i) {
            EXPECT_NEAR(b1[i] - a1[i], 250, 1e-9) << shape.size() << " " << i;
            EXPECT_NEAR(b2[i] - a2[i], 250, 1e-9) << shape.size() << " " << i;
        }
    }
    // One segment is a straight line: its control points lie on it.
    CChartXYSerieV2::GetBezierControlPoints({100, 400}, first, second);
    // The segment is 300 long, so its thirds fall at 200 and 300.
    EXPECT_EQ(first, std::vector<double>{200});
    EXPECT_EQ(second, std::vector<double>{300});
}

TEST_F(SeriesTest, AShadowFollowsTheLineItsDepthAwayAndASmoothLineRunsThroughEveryPoint)
{
    SetAxes(0, 10, 0, 10);
    series->SetPoints({0, 5, 10}, {0, 5, 10});
    EXPECT_FALSE(series->GetShadow());
    EXPECT_EQ(series->GetShadowColor(), Rgb(150, 150, 150));
    EXPECT_EQ(series->GetShadowDepth(), 2);
    // The depth is 2 by default, but no shadow is planned until it is switched on.
    EXPECT_TRUE(series->PlanDrawAll().shadow.empty());

    series->SetShadow(true);
    series->SetShadowDepth(3);
    LineSeriesDrawing drawing = series->PlanDrawAll();
    EXPECT_FALSE(drawing.bezier);
    EXPECT_EQ(drawing.line, (std::vector<ChartPoint>{{0, 400}, {250, 200}, {500, 0}}));
    // Each shadow point is the line's point moved 3 pixels right and 3 down.
    EXPECT_EQ(drawing.shadow, (std::vector<ChartPoint>{{3, 403}, {253, 203}, {503, 3}}));

    // Smooth: knot, control, control, knot ... over every point, even those out of view.
    SetAxes(0, 4, 0, 10);
    series->SetShadow(false);
    series->SetSmooth(true);
    drawing = series->PlanDrawAll();
    EXPECT_TRUE(drawing.bezier);
    // Three knots with two control points in each of the two gaps make 3 + 2 * 2 = 7 points, so
    // the middle knot is at index 3. The axis now has 125 pixels a unit, which puts the knots 5
    // and 10 at 625 and 1250, beyond its 500 pixels.
    ASSERT_EQ(drawing.line.size(), 7u);
    EXPECT_EQ(drawing.line.front(), (ChartPoint{0, 400}));
    EXPECT_EQ(drawing.line[3], (ChartPoint{625, 200}));
    EXPECT_EQ(drawing.line.back(), (ChartPoint{1250, 0}));
    // The index counts series points, not the seven points of the curve.
    EXPECT_EQ(series->GetLastDrawnIndex(), 2u);
}

TEST(ThinToPixelColumnsTest, KeepsTheSpanAndTheDirectionsALineEntersAndLeavesAColumnWith)
{
    using Line = std::vector<ChartPoint>;
    struct Case
    {
        const char* what;
        Line line;
        Line thinned;
    };
    // Down means a growing y. In the second row the column holds 5, 7, 2, 9, 1, 6: it is entered
    // going down, so the lowest point 9 follows the 5, then the highest point 1, then the last
    // point 6. The third row ends going up from 8 to 3, so 9 is repeated before the 3. The entry
    // direction decides which extreme comes first, not the order they were reached in: the fourth
    // row meets 8 before 0 but keeps 0 first.
    const Case cases[] = {
        {"two points a column are kept", {{0, 0}, {1, 5}, {1, 2}, {2, 0}}, {{0, 0}, {1, 5}, {1, 2}, {2, 0}}},
        {"down first, down last",
         {{0, 0}, {1, 5}, {1, 7}, {1, 2}, {1, 9}, {1, 1}, {1, 6}, {2, 0}},
         {{0, 0}, {1, 5}, {1, 9}, {1, 1}, {1, 6}, {2, 0}}},
        {"down first, up last",
         {{0, 0}, {1, 5}, {1, 7}, {1, 2}, {1, 9}, {1, 1}, {1, 8}, {1, 3}, {2, 0}},
         {{0, 0}, {1, 5}, {1, 9}, {1, 1}, {1, 9}, {1, 3}, {2, 0}}},
        {"up first, up last",
         {{0, 9}, {1, 5}, {1, 3}, {1, 8}, {1, 0}, {1, 7}, {1, 2}, {2, 9}},
         {{0, 9}, {1, 5}, {1, 0}, {1, 8}, {1, 2}, {2, 9}}},
        {"up first from the bottom, down last",
         {{0, 9}, {1, 8}, {1, 3}, {1, 6}, {1, 0}, {1, 4}, {1, 7}, {2, 9}},
         {{0, 9}, {1, 8}, {1, 0}, {1, 7}, {2, 9}}},
        {"up first from the bottom, up last to the top",
         {{0, 9}, {1, 8}, {1, 3}, {1, 6}, {1, 0}, {2, 9}},
         {{0, 9}, {1, 8}, {1, 0}, {2, 9}}},
        {"down last to the bottom, having gone beyond the start",
         {{0, 9}, {1, 4}, {1, 6}, {1, 0}, {1, 8}, {2, 9}},
         {{0, 9}, {1, 4}, {1, 8}, {1, 0}, {1, 8}, {2, 9}}},
        {"a monotone run keeps its ends",
         {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}},
         {{3, 0}, {3, 6}}},
        {"one point a column is kept", {{0, 0}, {1, 5}, {2, 2}}, {{0, 0}, {1, 5}, {2, 2}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThinToPixelColumns(c.line), c.thinned) << c.what;
}

TEST_F(SeriesTest, ASolidLineIsDrawnThinnedToItsPixelColumnsADashedOneWhole)
{
    // 200 points over 10 pixel columns, each column rising and falling.
    std::vector<double> x;
    std::vector<double> y;
    for (int i = 0; i < 200; ++i) {
        x.push_back(i * 0.01);
        // The wave is 0 1 2 3 4 3 2 1. Neighbours differ by 1, which is 40 pixels, so none is
        // dropped for sharing a pixel.
        y.push_back(i % 8 < 4 ? i % 8 : 8 - i % 8);
    }
    SetAxes(0, 100, 0, 10);
    series->SetPoints(x, y);
    const std::vector<ChartPoint> whole = series->GetPolyline();
    ASSERT_GT(whole.size(), 100u);
    EXPECT_EQ(series->PlanDrawAll().line, ThinToPixelColumns(whole));
    // The longest column in the table above keeps five points, and about ten such columns stay
    // under 60.
    EXPECT_LT(series->PlanDrawAll().line.size(), 60u);
    series->SetPenStyle(1);
    // The same points now come out unthinned, so the pen style alone decides it.
    EXPECT_EQ(series->PlanDrawAll().line, whole);
}

TEST_F(SeriesTest, AnIncrementalDrawingGoesOnFromTheLastPointDrawn)
{
    SetAxes(0, 10, 0, 10);
    series->SetPoints({0, 2}, {0, 2});
    // This whole drawing leaves the last drawn index at 1, where the next PlanDraw starts.
    ASSERT_EQ(series->PlanDrawAll().line.size(), 2u);
    EXPECT_EQ(series->GetLastDrawnIndex(), 1u);
    // Nothing new: nothing to draw.
    EXPECT_TRUE(series->PlanDraw().line.empty());

    series->SetPoints({0, 2, 4, 6}, {0, 2, 4, 6});
    LineSeriesDrawing drawing = series->PlanDraw();
    // The old end point (100, 320) comes first again so that the new piece joins the line already
    // drawn; the two new points follow. Replacing the points did not reset the index.
    EXPECT_EQ(drawing.line, (std::vector<ChartPoint>{{100, 320}, {200, 240}, {300, 160}}));
    EXPECT_EQ(series->GetLastDrawnIndex(), 3u);
    // Planning itself moves the index on, so a caller has to draw the plan it was given: a second
    // call does not repeat it.
    EXPECT_TRUE(series->PlanDraw().line.empty());

    // With a shadow (or a smooth line) it is a whole drawing.
    series->SetShadow(true);
    drawing = series->PlanDraw();
    // All four points return although none of them is new.
    EXPECT_EQ(drawing.line.size(), 4u);
    EXPECT_EQ(drawing.shadow.size(), 4u);
    // A hidden series draws nothing.
    series->SetVisible(false);
    EXPECT_TRUE(series->PlanDraw().line.empty());
}

} // namespace
} // namespace quenmark
