/*
 * Drives a chart view the way a test run does: build it from a definition, add points by index,
 * ask for them to be drawn, then check the model, the axes or the painted pixels. Most tests stay
 * on one thread. The last one feeds the view from a second thread while this one paints, and
 * checks that the points stay complete and in order. Axis limits are worked out by hand from the
 * definition in ForceChart.
 */
#include "controls/chart_view.h"

#include "collections/chart_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace controls {
namespace {

// The default chart of a biaxial test: force against time, one series an axis.
orbisk::ChartSettings ForceChart()
{
    // Tests change single fields of this base. The legend is left at its default, which is hidden,
    // and the last number of each series is its line width.
    orbisk::ChartSettings chart;
    chart.m_HorizontalUnit = orbisk::DataUnitTime_S;
    chart.m_HorizontalMin = 0.0;
    chart.m_HorizontalMax = 60.0;
    chart.m_VerticalUnit = orbisk::DataUnitForce_mN;
    chart.m_VerticalMin = 0.0;
    chart.m_VerticalMax = 100.0;
    chart.m_Series = {{1, "X Force", 255, 0, 0, 2}, {2, "Y Force", 0, 0, 255, 1}};
    return chart;
}

// With the flag false the title is the first name, "Stretch"; the axis test passes true and
// expects no title line.
const ChartTitleSource kTorvanel{{"Stretch", "Twist"}, false};

class ChartViewTest : public ::testing::Test
{
protected:
    void Show(int width = 600, int height = 400)
    {
        m_View.resize(width, height);
        m_View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_View));
    }
    // Grabs the chart and not the whole view, so pixel positions match PlotRect and ValueToScreen.
    // The grab paints on the spot, without waiting for a queued repaint.
    QImage Grab() { return m_View.Chart().grab().toImage(); }

    CChartView m_View;
};

TEST_F(ChartViewTest, SeriesFollowTheDefinitionAndUnknownIndicesAreIgnored)
{
    EXPECT_EQ(m_View.BuildChart(ForceChart(), kTorvanel), 1);
    ASSERT_EQ(m_View.SeriesCount(), 2);
    const auto& series = m_View.Chart().Model().Series();
    EXPECT_EQ(series[0]->m_Name, "X Force");
    EXPECT_EQ(series[0]->m_Color, (ChartColor{255, 0, 0}));
    EXPECT_EQ(series[1]->m_Name, "Y Force");
    EXPECT_EQ(series[1]->m_Color, (ChartColor{0, 0, 255}));
    EXPECT_EQ(m_View.Chart().Title().m_Lines, std::vector<std::string>{"Stretch"});

    // One past the last of the two series, and one below the first.
    for (int index : {2, -1}) {
        m_View.AddPoint(index, 1.0, 1.0);
        m_View.DrawNewPoints(index);
        m_View.ClearSeriesToLastPoint(index);
    }
    m_View.AddPoint(1, 1.0, 1.0);
    // Still empty, so the calls with unknown indices did not end up in another series.
    EXPECT_EQ(series[0]->GetCount(), 0);
    EXPECT_EQ(series[1]->GetCount(), 1);
    m_View.ClearAllSeries(0);
    EXPECT_EQ(series[1]->GetCount(), 0);
}

TEST_F(ChartViewTest, AutomaticAxesOnlyGrowAndScrollingAxesKeepTheirWidth)
{
    orbisk::ChartSettings chart = ForceChart();
    chart.m_HorizontalScroll = true;
    chart.m_VerticalAuto = true;
    m_View.BuildChart(chart, {{"X", "Y"}, true});
    EXPECT_TRUE(m_View.Chart().Title().m_Lines.empty());
    Show();
    const CChartAxis& bottom = *m_View.Chart().GetBottomAxis();
    const CChartAxis& left = *m_View.Chart().GetLeftAxis();
    EXPECT_EQ(left.m_Min, 0.0);
    EXPECT_EQ(left.m_Max, 100.0);
    // Force runs from 20 to 110 and time from 0 to 90. The first point above 100 is 101, at i =
    // 81, where the axis grows to 101 + 10.1 = 111.1; the remaining points up to 110 fit, so it
    // does not grow again. The time axis keeps its width of 60 and ends at 30 to 90.
    for (int i = 0; i <= 90; ++i) {
        m_View.AddPoint(0, i, 20.0 + i);
        m_View.DrawNewPoints(0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_View.Chart().Model().FullRedrawNeeded(); }, 5000));
    // The axes' limits change under the feeding calls, so they are read with the model locked.
    const auto lock = m_View.Chart().Model().Lock();
    // Grown at 101 past it by a tenth of 0 to 101: the last points stay inside.
    EXPECT_EQ(left.m_Min, 0.0);
    EXPECT_DOUBLE_EQ(left.m_Max, 111.1);
    EXPECT_EQ(bottom.m_Min, 30.0);
    EXPECT_EQ(bottom.m_Max, 90.0);
}

TEST_F(ChartViewTest, AHiddenLegendStillGivesUpItsStrip)
{
    orbisk::ChartSettings chart = ForceChart();
    chart.m_ShowLegend = true;
    CChartView shown;
    shown.resize(600, 400);
    shown.BuildChart(chart, kTorvanel);
    m_View.resize(600, 400);
    m_View.BuildChart(ForceChart(), kTorvanel);
    EXPECT_TRUE(shown.Chart().Legend().m_Visible);
    EXPECT_FALSE(m_View.Chart().Legend().m_Visible);
    // Both views have the same size and definition apart from the legend, so only its visibility
    // could make the plots differ.
    EXPECT_EQ(m_View.Chart().Model().PlotRect(), shown.Chart().Model().PlotRect());
    EXPECT_LT(m_View.Chart().Model().PlotRect().right, 600 - 6 - 8 - ChartModel::kLegendStrip);
}

TEST_F(ChartViewTest, ASeriesPaintsInItsOwnColourAndWidth)
{
    m_View.BuildChart(ForceChart(), kTorvanel);
    // At scale 1 the line widths 2 and 1 of the definition are 2 and 1 pixels on the screen.
    m_View.Chart().SetScale(1.0);
    Show();
    // Two level lines across the whole time axis, at 50 and at 20, so that a single pixel column
    // in the middle crosses each of them once.
    m_View.AddPoint(0, 0.0, 50.0);
    m_View.AddPoint(0, 60.0, 50.0);
    m_View.AddPoint(1, 0.0, 20.0);
    m_View.AddPoint(1, 60.0, 20.0);
    const QImage image = Grab();
    const ChartRect plot = m_View.Chart().Model().PlotRect();
    const int x = (plot.left + plot.right) / 2;
    int red = 0;
    int blue = 0;
    for (int y = plot.top; y < plot.bottom; ++y) {
        red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        blue += image.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(blue, 1);
    const int y50 = m_View.Chart().GetLeftAxis()->ValueToScreen(50.0);
    EXPECT_EQ(image.pixelColor(x, y50), QColor(255, 0, 0));

    // A picture of a built chart for the eye, in the build tree.
    m_View.ClearAllSeries(0);
    // 601 points from 0 to 60 s; the curves stay within 10 to 90 and 5 to 55, inside the axis of 0
    // to 100.
    for (int i = 0; i <= 600; ++i) {
        const double t = i * 0.1;
        m_View.AddPoint(0, t, 50.0 + 40.0 * std::sin(t / 4.0));
        m_View.AddPoint(1, t, 30.0 + 25.0 * std::sin(t / 3.0 + 1.0));
    }
    const QString path = QDir::current().absoluteFilePath("live_chart_view.png");
    ASSERT_TRUE(m_View.grab().save(path));
    std::printf("live chart picture: %s\n", qPrintable(path));
}

TEST_F(ChartViewTest, SetPositionPlacesTheFrameAndFitsTheChart)
{
    // Without a frame nothing moves.
    m_View.resize(300, 200);
    // m_View has no parent, so the call returns before it changes anything.
    m_View.SetPosition(10, 10, 500, 400);
    EXPECT_EQ(m_View.size(), QSize(300, 200));

    QWidget frame;
    auto* view = new CChartView(&frame);
    view->SetPosition(20, 30, 520, 330);
    // 520 - 20 = 500 and 330 - 30 = 300; the chart gets 6 less each way, at the inset of 2.
    EXPECT_EQ(frame.geometry(), QRect(20, 30, 500, 300));
    EXPECT_EQ(view->Chart().geometry(), QRect(2, 2, 494, 294));
}

// The collection's tick feeds three series while the GUI thread paints and
// cuts them back; the tick waits for a paint every 2000 ticks so that both
// really overlap.
TEST_F(ChartViewTest, TheTickThreadFeedsWhileTheGuiPaints)
{
    orbisk::ChartSettings chart = ForceChart();
    chart.m_Series.push_back({3, "Z Force", 0, 150, 0, 1});
    // Scrolling and growing axes make the feed ask for full redraws as well, not just for series
    // to be painted.
    chart.m_HorizontalScroll = true;
    chart.m_VerticalAuto = true;
    m_View.BuildChart(chart, kTorvanel);
    Show();
    std::atomic<int> paints{0};
    struct Counter : QObject
    {
        std::atomic<int>& paints;
        explicit Counter(std::atomic<int>& p) : paints(p) {}
        // Counts on the GUI thread while the tick thread reads the number, hence the atomic; false
        // lets the chart paint as usual.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter(paints);
    m_View.Chart().installEventFilter(&counter);

    constexpr int kTicks = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> draws{0};
    std::thread tick([&] {
        for (int i = 0; i < kTicks; ++i) {
            // Time rises by 0.05 with every tick in each series, which the order check at the end
            // relies on.
            for (int s = 0; s < 3; ++s)
                m_View.AddPoint(s, 0.05 * i, 10.0 * s + i % 100);
            for (int s = 0; s < 3; ++s) {
                m_View.DrawNewPoints(s);
                ++draws;
            }
            // Happens at ticks 2500, 7500, 12500 and 17500, for series 0, 1, 2 and 0.
            if (i % 5000 == 2500)
                m_View.ClearSeriesToLastPoint(i / 5000 % 3);
            if (i % 2000 == 1999) {
                const int seen = paints;
                // The deadline ends the wait when no paint comes, so the test goes on to its
                // checks instead of hanging.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (paints == seen && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
            }
        }
        done = true;
    });
    // This thread has to keep processing events, or the tick would wait for paints in vain. Every
    // 50 rounds it also cuts one series back, taking the three in turn, so cuts come from both
    // threads.
    for (int round = 0; !done; ++round) {
        QCoreApplication::processEvents();
        if (round % 50 == 49)
            m_View.ClearSeriesToLastPoint(round / 50 % 3);
    }
    tick.join();
    QCoreApplication::processEvents();

    // The tick waits for a new paint 20000 / 2000 = 10 times. Repaints are only asked for by draws
    // and several may share one, so there cannot be more paints than draws.
    EXPECT_GE(paints, kTicks / 2000);
    EXPECT_LE(paints, draws);
    for (int s = 0; s < 3; ++s) {
        const std::vector<ChartValue> points =
            m_View.Chart().Model().Series()[static_cast<size_t>(s)]->GetPoints();
        // Cutting a series back leaves its last point, so none can be empty after the feed.
        ASSERT_FALSE(points.empty());
        EXPECT_LE(points.size(), static_cast<size_t>(CChartSerie::kRingSize));
        // The last tick is 19999: time 999.95 and force 99, plus 10 for each series number.
        EXPECT_EQ(points.back(), (ChartValue{0.05 * (kTicks - 1), 10.0 * s + (kTicks - 1) % 100}));
        // Strictly rising times show that no point was doubled or put out of order by the cuts
        // during the feed.
        for (size_t k = 1; k < points.size(); ++k)
            ASSERT_LT(points[k - 1].x, points[k].x) << "series " << s << " point " << k;
    }
}

} // namespace
} // namespace controls
