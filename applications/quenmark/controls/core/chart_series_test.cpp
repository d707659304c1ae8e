#include "quenmark/controls/core/chart_series.h"
#include "quenmark/controls/core/chart_test_support.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// A chart 500 x 400 pixels of plotting area with a bottom and a left axis.
class SeriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bottom = chart.CreateStandardAxis(kBottomAxis);
        left = chart.CreateStandardAxis(kLeftAxis);
        bottom->SetAxisPixels(0, 500);
        left->SetAxisPixels(400, 0);
        series = chart.CreateLineSerie();
    }
    void SetAxes(double xMin, double xMax, double yMin, double yMax)
    {
        bottom->SetMinMax(xMin, xMax);
        left->SetMinMax(yMin, yMax);
    }

    ChartModelV2 chart;
    CChartAxisV2* bottom = nullptr;
    CChartAxisV2* left = nullptr;
    CChartLineSerieV2* series = nullptr;
};

TEST_F(SeriesTest, PointsAreKeptInXOrderWithTheirExtremes)
{
    series->SetPoints({3, 1, 2}, {30, 10, 20});
    ASSERT_EQ(series->GetPointsCount(), 3u);
    EXPECT_EQ(series->GetPoints()[0].x, 1);
    EXPECT_EQ(series->GetPoints()[2].y, 30);
    double low = 0;
    double high = 0;
    ASSERT_TRUE(series->GetSerieYMinMax(low, high));
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 30);
    series->SetVisible(false);
    EXPECT_FALSE(series->GetSerieXMinMax(low, high));
}

TEST_F(SeriesTest, BinarySearchGivesAnIndexNextToTheValue)
{
    series->SetPoints({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0});
    EXPECT_EQ(series->BinarySearch(1.5, 0, 4), 1u);
    EXPECT_EQ(series->BinarySearch(2, 0, 4), 3u);
}

TEST_F(SeriesTest, DrawingCoversTheVisiblePointsAndOneMoreEachSide)
{
    std::vector<double> x;
    for (int i = 0; i <= 8; ++i)
        x.push_back(i * 5.0);
    series->SetPoints(x, std::vector<double>(x.size(), 1.0));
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

TEST_F(SeriesTest, PolylineDropsPointsOnTheSamePixel)
{
    SetAxes(0, 10, 0, 10);
    series->SetPoints({0, 0.001, 5, 10}, {0, 0, 5, 10});
    const std::vector<ChartPoint> line = series->GetPolyline();
    EXPECT_EQ(line, (std::vector<ChartPoint>{{0, 400}, {250, 200}, {500, 0}}));
}

TEST_F(SeriesTest, HitTest)
{
    SetAxes(0, 500, 0, 400); // one value per pixel: y pixel = 400 - y
    series->SetPoints({0, 100, 102}, {0, 0, 0});
    const struct
    {
        ChartPoint click;
        bool hit;
        int index;
    } cases[] = {
        {{50, 402}, true, -1},  // within 3 pixels of the line, far from both ends
        {{50, 404}, false, -1}, // 4 pixels off
        {{3, 400}, true, 0},    // near the first point
        {{101, 399}, true, 2},  // near both ends of a short segment: the later point
        {{200, 400}, false, -1},
    };
    for (const auto& c : cases) {
        int index = 7;
        EXPECT_EQ(series->IsPointOnSerie(c.click, index), c.hit) << c.click.x << "," << c.click.y;
        EXPECT_EQ(index, c.index) << c.click.x << "," << c.click.y;
    }
    series->SetPoints({10, 10}, {10, 10}); // a segment of no length is never hit
    int index = 0;
    EXPECT_FALSE(series->IsPointOnSerie({10, 390}, index));
    series->SetPoints({0, 100}, {0, 0});
    series->SetVisible(false);
    EXPECT_FALSE(series->IsPointOnSerie({50, 400}, index));
}

TEST_F(SeriesTest, VisibleExtremesOfASeriesOrderedByX)
{
    SetAxes(1, 3, 0, 100);
    series->SetPoints({0, 1, 2, 3, 4}, {50, 10, 20, 30, 40});
    double low = 0;
    double high = 0;
    ASSERT_TRUE(series->GetVisibleYMinMax(low, high));
    // The range found is x = 1 to 4; its last point (y = 40) is left out.
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 30);
    EXPECT_FALSE(series->GetVisibleXMinMax(low, high));
}

TEST_F(SeriesTest, AutomaticAxesFitThePoints)
{
    bottom->SetAutomaticMode(1);
    left->SetAutomaticMode(1);
    series->SetPoints({2, 4, 6}, {-1, 5, 3});
    EXPECT_EQ(bottom->GetMin(), 2);
    EXPECT_EQ(bottom->GetMax(), 6);
    EXPECT_EQ(left->GetMin(), -1);
    EXPECT_EQ(left->GetMax(), 5);
    // A first series that reports nothing leaves 0 inside the range.
    series->SetVisible(false);
    chart.CreateLineSerie()->SetPoints({2, 4, 6}, {1, 5, 3});
    EXPECT_EQ(bottom->GetMin(), 0);
    EXPECT_EQ(left->GetMin(), 0);
}

} // namespace
} // namespace quenmark
