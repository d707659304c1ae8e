#include "quenmark/controls/chart_ctrl.h"

#include "quenmark/controls/chart_painter.h"
#include "quenmark/controls/chart_scroll_bar.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace quenmark {
namespace {

// A chart of y = x over 0..10 in red on automatic axes.
void FillLine(CChartCtrlV2& chart)
{
    chart.CreateStandardAxis(kBottomAxis)->SetAutomaticMode(1);
    chart.CreateStandardAxis(kLeftAxis)->SetAutomaticMode(1);
    chart.GetBottomAxis()->SetLabelText("Time (S)");
    chart.GetLeftAxis()->SetLabelText("X Force (mN)");
    chart.CreateLineSerie()->SetPoints(std::vector<double>{0, 5, 10}, std::vector<double>{0, 5, 10});
}

bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

TEST(ChartCtrlTest, DrawsTheSeriesWhereTheAxesMapIt)
{
    CChartCtrlV2 chart;
    chart.resize(400, 300);
    FillLine(chart);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const QImage picture = chart.Picture().toImage();
    ASSERT_EQ(picture.size(), QSize(400, 300) * chart.devicePixelRatioF());
    const int x = chart.GetBottomAxis()->ValueToScreen(5);
    const int y = chart.GetLeftAxis()->ValueToScreen(5);
    EXPECT_TRUE(IsRed(picture.pixel(x, y))) << x << "," << y;
    const ChartRect& plotting = chart.GetPlottingRect();
    EXPECT_GT(plotting.left, 20);         // room for the left axis
    EXPECT_LT(plotting.bottom, 300 - 20); // and the bottom one
    EXPECT_FALSE(IsRed(picture.pixel(plotting.left + 5, plotting.top + 5)));
}

TEST(ChartCtrlTest, SavesItselfAsAnImage)
{
    CChartCtrlV2 chart;
    chart.resize(320, 240);
    FillLine(chart);
    QTemporaryDir folder;
    const std::string file = (folder.path() + "/chart.png").toStdString();
    ASSERT_TRUE(chart.SaveAsImage(file));
    const QImage image(QString::fromStdString(file));
    EXPECT_EQ(image.size(), QSize(320, 240));
}

TEST(ChartCtrlTest, PrintsOnTheDialogsPrinterAndNotWithoutOne)
{
    CChartCtrlV2 chart;
    chart.resize(320, 240);
    FillLine(chart);
    QTemporaryDir folder;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(folder.path() + "/chart.pdf");
    QPrintDialog dialog(&pdf);
    EXPECT_TRUE(chart.Print("Chart", &dialog));
    EXPECT_GT(QFileInfo(folder.path() + "/chart.pdf").size(), 0);

    QPrinter none;
    none.setPrinterName(QStringLiteral("no such printer"));
    QPrintDialog nothing(&none);
    EXPECT_FALSE(chart.Print("Chart", &nothing));
}

TEST(ChartCtrlTest, MarkerIsPaintedOnlyWhenShown)
{
    CChartCtrlV2 chart;
    chart.resize(300, 300);
    FillLine(chart);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.m_Marker = SChartXYPointV2{5, 5};
    const auto edge = [&] {
        return QColor(chart.grab().toImage().pixel(chart.GetBottomAxis()->ValueToScreen(5) - 7,
                                                   chart.GetLeftAxis()->ValueToScreen(5)));
    };
    EXPECT_NE(edge(), QColor(Qt::red));
    chart.m_ShowMarker = true;
    EXPECT_EQ(edge(), QColor(Qt::red)); // outlined in the marker's colour, red unless set
    chart.m_Marker.reset();
    EXPECT_NE(edge(), QColor(Qt::red));
}

// The marker is kept as a point of the data: whatever the chart's size or
// ranges, it is drawn where the point is, and not at all off the plot.
TEST(ChartCtrlTest, MarkerStaysOnItsPointThroughResizeAndRescale)
{
    CChartCtrlV2 chart;
    chart.resize(300, 250);
    FillLine(chart);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.m_Marker = SChartXYPointV2{4, 6};
    chart.m_ShowMarker = true;
    const auto onPoint = [&] {
        const std::optional<ChartPoint> pixel = chart.MarkerPixel();
        return pixel && pixel->x == chart.GetBottomAxis()->ValueToScreen(4) &&
               pixel->y == chart.GetLeftAxis()->ValueToScreen(6);
    };
    ASSERT_TRUE(onPoint());
    const ChartPoint before = *chart.MarkerPixel();
    chart.resize(520, 400);
    QApplication::processEvents();
    EXPECT_TRUE(onPoint());
    EXPECT_NE(*chart.MarkerPixel(), before);
    chart.GetLeftAxis()->SetMinMax(0, 20);
    chart.RefreshCtrl();
    EXPECT_TRUE(onPoint());
    chart.GetBottomAxis()->SetMinMax(5, 10);
    chart.RefreshCtrl();
    EXPECT_EQ(chart.MarkerPixel(), std::nullopt);
}

// A burst of refreshes and resizes lays the chart out at once, for whoever
// maps a point next, and draws a long series' picture once, when it is read or
// painted: the picture read between is the one a paint then shows.
TEST(ChartCtrlTest, ResizesBeforeAPaintDrawTheLongSeriesOnce)
{
    QWidget window;
    window.resize(700, 500);
    auto* chart = new CChartCtrlV2(&window);
    chart->resize(400, 300);
    chart->CreateStandardAxis(kBottomAxis)->SetAutomaticMode(1);
    chart->CreateStandardAxis(kLeftAxis)->SetAutomaticMode(1);
    CChartLineSerieV2* line = chart->CreateLineSerie();
    const auto ramp = [](size_t count) {
        std::vector<double> values(count);
        std::iota(values.begin(), values.end(), 0.0);
        return values;
    };
    constexpr size_t kLong = 100000;
    line->SetPoints(ramp(kLong), ramp(kLong));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(line->GetLastDrawnIndex(), kLong - 1);

    // Half the points: a whole drawing would end on the new last one.
    constexpr size_t kHalf = kLong / 2;
    line->SetPoints(ramp(kHalf), ramp(kHalf));
    for (const QSize size : {QSize(450, 320), QSize(500, 360), QSize(640, 480)})
        chart->resize(size);
    EXPECT_EQ(line->GetLastDrawnIndex(), kLong - 1) << "drawn before its paint";
    const int x = chart->GetBottomAxis()->ValueToScreen(kHalf / 2);
    const int y = chart->GetLeftAxis()->ValueToScreen(kHalf / 2);
    EXPECT_GT(x, 320) << "laid out for the last size at once";

    const QPixmap& picture = chart->Picture();
    EXPECT_EQ(line->GetLastDrawnIndex(), kHalf - 1);
    ASSERT_EQ(picture.size(), QSize(640, 480) * chart->devicePixelRatioF());
    const QImage read = picture.toImage();
    const qint64 readKey = picture.cacheKey();
    EXPECT_TRUE(IsRed(read.pixel(x, y - 1)) || IsRed(read.pixel(x, y)) || IsRed(read.pixel(x, y + 1)));
    EXPECT_EQ(chart->grab().toImage(), read);
    EXPECT_EQ(chart->Picture().cacheKey(), readKey) << "the paint drew it again";
}

TEST(ChartCtrlTest, ALegendIsDrawnOnlyWithEntries)
{
    CChartCtrlV2 chart;
    chart.resize(400, 300);
    FillLine(chart);
    chart.GetLegend().SetVisible(true);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    EXPECT_EQ(chart.GetLegend().GetRect(), ChartRect{});
    const int plotRight = chart.GetPlottingRect().right;

    chart.GetSeries().begin()->second->SetName("Force");
    const ChartRect box = chart.GetLegend().GetRect();
    ASSERT_GT(box.Width(), 16);
    EXPECT_LT(chart.GetPlottingRect().right, plotRight);
    const QImage picture = chart.Picture().toImage();
    const int middle = (box.top + box.bottom) / 2;
    EXPECT_EQ(QColor(picture.pixel(box.left, middle)), QColor(Qt::black));      // frame
    EXPECT_EQ(QColor(picture.pixel(box.right + 2, middle)), QColor(Qt::black)); // shadow
    EXPECT_EQ(QColor(picture.pixel(box.left + 1, box.top + 2)), QColor(Qt::white));
    // The sample: a red line across the icon.
    bool sample = false;
    for (int y = box.top + 5; y < box.bottom; ++y)
        sample = sample || IsRed(picture.pixel(box.left + 8, y));
    EXPECT_TRUE(sample);
}

TEST(ChartCtrlTest, EveryAxisHasAHiddenScrollBarThatScrollsIt)
{
    CChartCtrlV2 chart;
    chart.resize(400, 300);
    FillLine(chart);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    CChartAxisV2* bottom = chart.GetBottomAxis();
    auto* bar = dynamic_cast<CChartScrollBarV2*>(bottom->GetScrollBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), &chart);
    const ChartRect& plot = chart.GetPlottingRect();
    EXPECT_EQ(bar->geometry().bottom(), plot.bottom - 1);
    EXPECT_EQ(bar->geometry().left(), plot.left + 1);

    bottom->SetZoomMinMax(0, 5);
    chart.RefreshScreenAutoAxes();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 19 - 10 + 1); // the last page starts there
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_DOUBLE_EQ(bottom->GetMin(), 0.5);
    EXPECT_DOUBLE_EQ(bottom->GetMax(), 5.5);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NEAR(bottom->GetMin(), 0, 1e-9);
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(ChartCtrlTest, ADraggedRectangleShowsWhiteAndZoomsOnRelease)
{
    CChartCtrlV2 chart;
    chart.resize(400, 300);
    FillLine(chart);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const double x100 = chart.GetBottomAxis()->ScreenToValue(100);
    const double x200 = chart.GetBottomAxis()->ScreenToValue(200);
    SendMouse(chart, QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(chart, QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::LeftButton);
    const QImage dragging = chart.grab().toImage();
    EXPECT_EQ(QColor(dragging.pixel(150, 50)), QColor(Qt::white));
    EXPECT_EQ(QColor(dragging.pixel(200, 100)), QColor(Qt::white));
    SendMouse(chart, QEvent::MouseButtonRelease, {200, 150}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(chart.GetBottomAxis()->GetMin(), x100);
    EXPECT_DOUBLE_EQ(chart.GetBottomAxis()->GetMax(), x200);
    EXPECT_NE(QColor(chart.grab().toImage().pixel(150, 50)), QColor(Qt::white));

    // The second press of a double click starts no rectangle.
    SendMouse(chart, QEvent::MouseButtonDblClick, {100, 50}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(chart.ShowsZoomRectangle());
}

// A shadow is drawn in its own colour its depth right of and below the line;
// a smooth line bends through its points where a straight one cuts across.
TEST(ChartCtrlTest, AShadowAndASmoothLineAreDrawn)
{
    CChartCtrlV2 chart;
    chart.resize(400, 300);
    FillLine(chart);
    CChartLineSerieV2& line = *dynamic_cast<CChartLineSerieV2*>(chart.GetSeries().begin()->second.get());
    line.SetShadow(true);
    line.SetShadowDepth(6);
    line.SetShadowColor(Rgb(0, 0, 255));
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const auto at = [&](double x, double y, int dx, int dy) {
        return QColor(chart.Picture().toImage().pixel(chart.GetBottomAxis()->ValueToScreen(x) + dx,
                                                      chart.GetLeftAxis()->ValueToScreen(y) + dy));
    };
    EXPECT_TRUE(IsRed(at(5, 5, 0, 0).rgb()));
    EXPECT_EQ(at(5, 5, 6, 6), QColor(Qt::blue));

    // Through (0, 0), (5, 8), (10, 0): the first curve runs straight, the
    // second bulges over the straight segment's midpoint at x = 7.5 (y = 4 on
    // the segment, 7 on the curve).
    line.SetShadow(false);
    line.SetPoints(std::vector<double>{0, 5, 10}, std::vector<double>{0, 8, 0});
    const int x = chart.GetBottomAxis()->ValueToScreen(7.5);
    const auto redRows = [&] {
        const QImage picture = chart.Picture().toImage();
        std::vector<int> rows;
        for (int y = 0; y < picture.height(); ++y)
            if (IsRed(picture.pixel(x, y)))
                rows.push_back(y);
        return rows;
    };
    const int straight = chart.GetLeftAxis()->ValueToScreen(4);
    ASSERT_FALSE(redRows().empty());
    EXPECT_NEAR(redRows().front(), straight, 2);
    line.SetSmooth(true);
    ASSERT_FALSE(redRows().empty());
    EXPECT_NEAR(redRows().front(), chart.GetLeftAxis()->ValueToScreen(7), 3);
}

// A line thinned to its pixel columns strokes exactly the pixels of the
// whole line, with every pen width a series takes, on a screen of any pixel
// ratio and on a printed page.
TEST(ChartCtrlTest, AThinnedLineStrokesThePixelsOfTheWholeLine)
{
    // Over time, a few hundred points a column: ramps, a zigzag in every
    // column and single points, entering and leaving each column both ways.
    std::vector<ChartPoint> line;
    for (int i = 0; i < 4000; ++i) {
        const ChartPoint point{20 + i / 40, 150 + static_cast<int>(100 * std::sin(i * 0.013)) +
                                                (i % 7) * ((i / 40) % 3 == 0 ? 9 : -4)};
        if (line.empty() || !(line.back() == point))
            line.push_back(point);
    }
    for (int i = 0; i < 30; ++i)
        line.push_back({121 + i, 60 + (i * 37) % 90});
    // Level moves into and out of columns that end a pixel from their
    // extremes, where a wide pen's joins reach past the column's span.
    const std::vector<ChartPoint> edges = {
        {160, 100}, {170, 100}, {170, 150}, {170, 50},  {170, 150}, {170, 148}, {190, 148}, {190, 52},
        {190, 150}, {190, 50},  {190, 51},  {210, 51},  {210, 60},  {210, 50},  {210, 150}, {210, 149},
        {240, 149}, {250, 151}, {250, 50},  {250, 149}, {250, 60},  {250, 148}, {270, 148}};
    line.insert(line.end(), edges.begin(), edges.end());
    const std::vector<ChartPoint> thinned = ThinToPixelColumns(line);
    ASSERT_LT(thinned.size(), line.size() / 4);

    const auto draw = [](const std::vector<ChartPoint>& points, int width, qreal scale) {
        QImage image(QSize(300, 300) * scale, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setPen(QPen(Qt::red, width, Qt::SolidLine));
        QPolygon polygon;
        for (const ChartPoint& point : points)
            polygon << QPoint(point.x, point.y);
        painter.drawPolyline(polygon);
        return image;
    };
    for (int width : {0, 1, 2, 3, 5, 8})
        for (qreal scale : {1.0, 2.0, 3.0})
            EXPECT_TRUE(draw(thinned, width, scale) == draw(line, width, scale))
                << "width " << width << ", scale " << scale;
}

// An incremental drawing adds only the segments after the last point drawn.
TEST(ChartCtrlTest, AnIncrementalDrawingAddsTheNewSegmentsOnly)
{
    CChartCtrlV2 chart;
    chart.resize(400, 300);
    chart.CreateStandardAxis(kBottomAxis)->SetMinMax(0, 10);
    chart.CreateStandardAxis(kLeftAxis)->SetMinMax(0, 10);
    CChartLineSerieV2* line = chart.CreateLineSerie();
    line->SetPoints(std::vector<double>{0, 4}, std::vector<double>{0, 4});
    QImage picture(chart.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    DrawChart(painter, QRect(QPoint(0, 0), chart.size()), chart, QtChartMeasure(&picture));
    // Red on (v, v), give or take the pixel the line's rounding puts it on.
    const auto red = [&](double v) {
        const int x = chart.GetBottomAxis()->ValueToScreen(v);
        const int y = chart.GetLeftAxis()->ValueToScreen(v);
        return IsRed(picture.pixel(x, y - 1)) || IsRed(picture.pixel(x, y)) || IsRed(picture.pixel(x, y + 1));
    };
    EXPECT_TRUE(red(2));
    EXPECT_FALSE(red(6));
    // The old segment is wiped: only a new drawing would show it again. The
    // chart's own refresh is held off, or it would draw the whole series.
    painter.fillRect(picture.rect(), Qt::white);
    chart.EnableRefresh(false);
    line->SetPoints(std::vector<double>{0, 4, 8}, std::vector<double>{0, 4, 8});
    DrawSeriesIncrement(painter, *line);
    painter.end();
    chart.EnableRefresh(true);
    EXPECT_TRUE(red(6));
    EXPECT_FALSE(red(2));
}

} // namespace
} // namespace quenmark
