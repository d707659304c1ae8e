/*
 * Tests zooming, panning, event dispatch and the cursor by calling the model's mouse handlers
 * directly. The fixture gives the chart two axes and lays it out, and the tests then send points
 * in client coordinates. Results are read back from the axis ranges, the count of redraws or the
 * log of a listener that stands in for the chart's owner.
 */
#include "quenmark/controls/core/chart_model.h"
#include "quenmark/controls/core/chart_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenmark {
namespace {

// Writes down every call it hears, in order.
class RecordingListener final : public CChartMouseListenerV2, public CChartSeriesMouseListenerV2
{
public:
    void OnMouseEventTitle(int event, int, int) override { Log("title", event); }
    void OnMouseEventAxis(int event, int, int, CChartAxisV2*) override { Log("axis", event); }
    void OnMouseEventLegend(int event, int, int) override { Log("legend", event); }
    void OnMouseEventPlotArea(int event, int, int) override { Log("plot", event); }
    void OnMouseEventSeries(int event, int, int, CChartSerieV2* series, int index) override
    {
        Log("series " + std::to_string(series->GetSerieId()) + " point " + std::to_string(index), event);
    }

    std::vector<std::string> calls;

private:
    // Entries end in the event's number: in these tests 0 is a move, 1 and 2 the left button's
    // release and press, 3 and 6 the left and right double clicks.
    void Log(const std::string& what, int event) { calls.push_back(what + " " + std::to_string(event)); }
};

// A 600 x 400 chart with a bottom axis over 0..60 and a left one over 0..40.
class ChartMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart.CreateStandardAxis(kBottomAxis)->SetMinMax(0, 60);
        chart.CreateStandardAxis(kLeftAxis)->SetMinMax(0, 40);
        // Needed before pixels are used: it places the axes and gives the chart its plotting
        // rectangle.
        chart.LayoutChart({0, 0, 600, 400}, measure);
    }

    void Drag(ChartPoint from, ChartPoint to)
    {
        chart.OnLeftButtonDown(from);
        // The move is what sets the zoom's end; without it the release would count as a click.
        chart.OnMouseMove(to);
        chart.OnLeftButtonUp(to);
    }

    CChartAxisV2& Bottom() { return *chart.GetBottomAxis(); }
    CChartAxisV2& Left() { return *chart.GetLeftAxis(); }

    test::FixedMeasure measure;
    test::CountingChart chart;
};

TEST_F(ChartMouseTest, ADragDownAndRightZoomsToTheRectangle)
{
    // Read before the drag, as the zoom changes which value each pixel stands for.
    const double x100 = Bottom().ScreenToValue(100);
    const double x200 = Bottom().ScreenToValue(200);
    const double y50 = Left().ScreenToValue(50);
    const double y150 = Left().ScreenToValue(150);
    chart.OnLeftButtonDown({100, 50});
    chart.OnMouseMove({200, 150});
    EXPECT_TRUE(chart.ShowsZoomRectangle());
    EXPECT_EQ(chart.m_ZoomEnd, (ChartPoint{200, 150}));
    chart.OnLeftButtonUp({200, 150});
    EXPECT_FALSE(chart.ShowsZoomRectangle());
    EXPECT_DOUBLE_EQ(Bottom().GetMin(), x100);
    EXPECT_DOUBLE_EQ(Bottom().GetMax(), x200);
    EXPECT_DOUBLE_EQ(Left().GetMin(), y150);
    EXPECT_DOUBLE_EQ(Left().GetMax(), y50);
}

TEST_F(ChartMouseTest, ADragLeftOrUpUndoesTheZoomWithOneRedraw)
{
    // The first drag goes left and up, the second right but up: one backward direction is enough.
    for (const auto& [from, to] : {std::pair<ChartPoint, ChartPoint>{{200, 150}, {100, 50}},
                                   std::pair<ChartPoint, ChartPoint>{{100, 150}, {200, 50}}}) {
        Drag({100, 50}, {200, 150});
        ASSERT_NE(Bottom().GetMax(), 60);
        const int redraws = chart.redraws;
        Drag(from, to);
        EXPECT_EQ(chart.redraws, redraws + 1);
        EXPECT_EQ(Bottom().GetMin(), 0);
        EXPECT_EQ(Bottom().GetMax(), 60);
        EXPECT_EQ(Left().GetMin(), 0);
        EXPECT_EQ(Left().GetMax(), 40);
    }
}

TEST_F(ChartMouseTest, AClickOrAFlatDragChangesNothing)
{
    // In turn no movement, a flat drag along x and one along y; a rectangle without width or
    // height must not zoom.
    for (ChartPoint to : {ChartPoint{100, 50}, ChartPoint{200, 50}, ChartPoint{100, 150}}) {
        Drag({100, 50}, to);
        EXPECT_EQ(Bottom().GetMax(), 60);
        EXPECT_EQ(Left().GetMax(), 40);
    }
}

TEST_F(ChartMouseTest, AZoomOfAFewPixelsKeepsTheMinimalSpan)
{
    // One pixel is worth 0.0001 here, so three pixels ask for 0.0003 and the axis must widen that
    // to 0.001; 1e-12 allows for rounding.
    Bottom().SetMinMax(0, 0.0001 * (Bottom().GetEndPos() - Bottom().GetStartPos()));
    Drag({100, 50}, {103, 150});
    EXPECT_GE(Bottom().GetMax() - Bottom().GetMin(), 0.001 - 1e-12);
}

TEST_F(ChartMouseTest, AnInvertedAxisZoomsToTheSameValues)
{
    static_cast<CChartStandardAxisV2&>(Bottom()).SetInverted(true);
    const double x100 = Bottom().ScreenToValue(100);
    const double x200 = Bottom().ScreenToValue(200);
    // Confirms that the values fall to the right, so that without the swap the minimum would
    // exceed the maximum.
    ASSERT_GT(x100, x200);
    Drag({100, 50}, {200, 150});
    EXPECT_DOUBLE_EQ(Bottom().GetMin(), x200);
    EXPECT_DOUBLE_EQ(Bottom().GetMax(), x100);
}

TEST_F(ChartMouseTest, WithZoomOffADragOnlyTellsTheListener)
{
    RecordingListener listener;
    chart.m_MouseListener = &listener;
    chart.m_ZoomEnabled = false;
    chart.OnLeftButtonDown({100, 50});
    chart.OnMouseMove({200, 150});
    EXPECT_FALSE(chart.ShowsZoomRectangle());
    chart.OnLeftButtonUp({200, 150});
    EXPECT_EQ(Bottom().GetMax(), 60);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"plot 2", "plot 0", "plot 1"}));
}

TEST_F(ChartMouseTest, ARightDragPansEveryAxis)
{
    Bottom().SetMinMax(0, 100);
    // Fixed pixel spans give round numbers: 500 pixels over 100 units is 5 a unit, so the move 10
    // pixels right slides 0..100 to -2..98.
    Bottom().SetAxisPixels(50, 550);
    Left().SetMinMax(0, 100);
    Left().SetAxisPixels(450, 50);
    chart.OnRightButtonDown({300, 200});
    const int redraws = chart.redraws;
    chart.OnMouseMove({310, 200});
    EXPECT_EQ(chart.redraws, redraws + 1);
    EXPECT_DOUBLE_EQ(Bottom().GetMin(), -2);
    EXPECT_DOUBLE_EQ(Bottom().GetMax(), 98);
    EXPECT_DOUBLE_EQ(Left().GetMin(), 0);
    chart.OnMouseMove({310, 220}); // down: the values come from above
    // The left axis has 400 pixels for 100 units, 4 a unit, so 20 pixels down add 5.
    EXPECT_NEAR(Left().GetMin(), 5, 1e-9);
    chart.OnRightButtonUp({310, 220});
    EXPECT_FALSE(chart.m_Panning);
    chart.OnMouseMove({400, 300});
    EXPECT_DOUBLE_EQ(Bottom().GetMin(), -2);
}

TEST_F(ChartMouseTest, WithPanOffARightDragIsMarkedButMovesNothing)
{
    chart.m_PanEnabled = false;
    chart.OnRightButtonDown({300, 200});
    EXPECT_TRUE(chart.m_Panning);
    // Both axes would shift on this move if m_Panning alone decided.
    chart.OnMouseMove({350, 250});
    EXPECT_EQ(Bottom().GetMin(), 0);
    EXPECT_EQ(Left().GetMin(), 0);
}

TEST_F(ChartMouseTest, AClickOnACurveTellsThePlotAreaThenTheTopmostSeries)
{
    CChartLineSerieV2* below = chart.CreateLineSerie();
    CChartLineSerieV2* above = chart.CreateLineSerie();
    // Both curves have the same points, so a hit at the middle one is on both and the order of
    // asking decides.
    for (CChartLineSerieV2* series : {below, above})
        series->SetPoints(std::vector<double>{0, 30, 60}, std::vector<double>{0, 20, 40});
    chart.LayoutChart({0, 0, 600, 400}, measure);
    RecordingListener listener;
    chart.m_MouseListener = &listener;
    below->m_MouseListener = &listener;
    above->m_MouseListener = &listener;
    const ChartPoint middle = above->GetPointScreenCoord(1);

    chart.OnLeftButtonDown(middle);
    // Series id, point index 1, then event 2, the press; the series below stays out of the log as
    // the one above took the event.
    const std::string top = "series " + std::to_string(above->GetSerieId()) + " point 1 2";
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"plot 2", top}));

    // Moves reach the series only when it asks for them.
    listener.calls.clear();
    chart.m_ZoomEnabled = false;
    chart.OnMouseMove(middle);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"plot 0"}));
    // Only the lower series asks for moves; the upper one lets this one pass, so it gets down to
    // the lower.
    below->m_NotifyMoves = true;
    chart.OnMouseMove(middle);
    EXPECT_EQ(listener.calls.back(), "series " + std::to_string(below->GetSerieId()) + " point 1 0");

    // Off the curves, and outside the plot but on an axis.
    listener.calls.clear();
    const ChartRect plot = chart.GetPlottingRect();
    // The rising curves keep clear of the plot's top left corner; five pixels left of the plot
    // lies the left axis.
    chart.OnLeftDoubleClick({plot.left + 2, plot.top + 2});
    chart.OnRightDoubleClick({plot.left - 5, plot.top + 20});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"plot 3", "axis 6"}));
}

// The axes' maxima are drawn on the plot's last pixel column and its first
// row: a click on a curve's last point there is a click on the plot.
TEST_F(ChartMouseTest, AClickOnAPointAtThePlotsFarCornerTellsThePlotArea)
{
    CChartLineSerieV2* curve = chart.CreateLineSerie();
    curve->SetPoints(std::vector<double>{0, 60}, std::vector<double>{0, 40});
    chart.LayoutChart({0, 0, 600, 400}, measure);
    RecordingListener listener;
    chart.m_MouseListener = &listener;
    // (60, 40) is the maximum of both axes, so the point falls on the plot's last column, which a
    // half-open test would leave out.
    const ChartPoint corner = curve->GetPointScreenCoord(1);
    ASSERT_EQ(corner.x, chart.GetPlottingRect().right);

    chart.OnLeftButtonDown(corner);
    // The listener is set on the chart alone, so no series entry is expected.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"plot 2"}));
}

TEST_F(ChartMouseTest, TheCursorHidesOverThePlotOnlyWithoutTheStandardCursor)
{
    const ChartRect plot = chart.GetPlottingRect();
    const ChartPoint inside{plot.left + 10, plot.top + 10};
    EXPECT_TRUE(chart.ShowsArrowCursor(inside));
    chart.m_StandardCursor = false;
    EXPECT_FALSE(chart.ShowsArrowCursor(inside));
    EXPECT_TRUE(chart.ShowsArrowCursor({plot.left - 3, plot.top + 10}));
}

} // namespace
} // namespace quenmark
