/*
 * Checks the chart control by the pixels it paints and by the number of paint events it receives.
 * The fixture gives the chart a fixed size and a light background, so that dark pixels can only
 * come from what is drawn on it. Tests that depend on queued repaints show the window first and
 * then run the event loop themselves.
 */
#include "controls/chart_ctrl.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace controls {
namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    std::atomic<int> m_Paints{0};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_Paints;
        // False passes the event on, so the chart still paints.
        return false;
    }
};

// Counts pixels darker than mid grey: the background (250) and the tick marks (224) stay out,
// letters and black lines count.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

class ChartCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Chart.SetBackgroundColor({250, 250, 250});
        m_Chart.resize(400, 300);
    }

    void Show()
    {
        m_Chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Chart));
        // Works off the paints that showing the window causes, so a counter installed afterwards
        // starts from a quiet chart.
        QCoreApplication::processEvents();
    }

    CChartCtrl m_Chart;
};

TEST_F(ChartCtrlTest, AFirstPaintWithoutARefreshShowsAxesAndTitle)
{
    m_Chart.Title().AddString("Stretch");
    m_Chart.Title().SetFont(110, "Segoe UI");
    m_Chart.SetScale(1.0);
    const QImage image = m_Chart.grab().toImage();
    // Read after the grab: that paint is what lays the chart out here, as nothing called
    // RefreshCtrl.
    const ChartRect plot = m_Chart.Model().PlotRect();
    ASSERT_GT(plot.Width(), 300);
    // The black frame round the plot, the grey tick marks below it, the
    // title's letters above it and the background elsewhere.
    EXPECT_EQ(image.pixelColor(plot.left, (plot.top + plot.bottom) / 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor((plot.left + plot.right) / 2, plot.bottom), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(plot.left, plot.bottom + 2), QColor(224, 224, 224));
    EXPECT_GT(DarkPixels(image, QRect(150, 0, 100, plot.top)), 10);
    EXPECT_GT(DarkPixels(image, QRect(plot.left - 10, plot.bottom + 5, plot.Width() + 20, 14)), 20);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(250, 250, 250));
}

TEST_F(ChartCtrlTest, RepaintRequestsFoldIntoOnePaint)
{
    Show();
    PaintCounter counter(&m_Chart);
    std::thread tick([this] {
        for (int i = 0; i < 1000; ++i)
            m_Chart.RequestRepaint();
    });
    // Joined before any event is processed, so all 1000 requests come before the paint and only
    // the first one queues an update.
    tick.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.m_Paints > 0; }, 5000));
    // Gives a surplus paint the chance to arrive before the count is checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(counter.m_Paints, 1);
    m_Chart.RequestRepaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.m_Paints > 1; }, 5000));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(counter.m_Paints, 2);
}

TEST_F(ChartCtrlTest, AFullRedrawASeriesAskedForRunsBeforeThePaint)
{
    CChartSerie* serie = m_Chart.AddSerie(CChartSerie::kLine);
    m_Chart.GetBottomAxis()->SetMinMax(0.0, 60.0);
    m_Chart.GetBottomAxis()->SetScrolling(true);
    Show();
    const ChartRect plot = m_Chart.Model().PlotRect();
    const QRect labels(plot.left - 10, plot.bottom + 5, plot.Width() + 20, 14);
    const QImage before = m_Chart.grab().toImage().copy(labels);

    serie->AddPoint(30.0, 1.0);
    serie->AddPoint(1000.0, 2.0);
    // The axis keeps its width of 60 and ends at the newest point: 1000 - 60 = 940.
    EXPECT_EQ(m_Chart.GetBottomAxis()->m_Min, 940.0);
    ASSERT_TRUE(serie->RefreshNewPoints());
    m_Chart.RequestRepaint();
    // paintEvent takes the request, so the flag going down shows that the redraw ran with the
    // paint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_Chart.Model().FullRedrawNeeded(); }, 5000));
    // Tick labels of 940..1000 where 0..60 were.
    EXPECT_NE(m_Chart.grab().toImage().copy(labels), before);
}

} // namespace
} // namespace controls
