/*
 * Carries out the chart's drawing calls on a QPainter, converting the chart's own points,
 * rectangles, colours, pens and fonts to Qt's on each call. Text is measured on the painter's
 * device with the same font conversion that drawing uses, so measured and painted sizes agree. The
 * calls that change clip, brush or transform wrap themselves in save and restore; DrawLine leaves
 * its pen set, and the render hints chosen at construction stay on the caller's painter.
 */
#include "controls/qt_chart_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace controls {

namespace {

QPen ToPen(const ChartPen& pen)
{
    // Indexed by the pen's style number, so the order here must follow the kPen constants. A
    // number outside the range gives a solid line.
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine};
    const Qt::PenStyle style =
        pen.style >= 0 && pen.style <= kPenDashDotDot ? kStyles[pen.style] : Qt::SolidLine;
    // At least 1, because Qt treats a width of 0 as a cosmetic pen that ignores the painter's
    // scaling.
    const int width = std::max(pen.width, 1);
    // Bevelled joins: round ones make a wide line of 3600 points several
    // times slower to paint, and at these sizes they look the same.
    return QPen(QtChartCanvas::Color(pen.color), width, style, Qt::FlatCap, Qt::BevelJoin);
}

QRect ToRect(const ChartRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

int StepToward(int from, int to)
{
    return to > from ? 1 : (to < from ? -1 : 0);
}

} // namespace

QtChartCanvas::QtChartCanvas(QPainter& painter, double scale) : m_Painter(painter), m_Scale(scale)
{
    m_Painter.setRenderHint(QPainter::Antialiasing, false);
    m_Painter.setRenderHint(QPainter::TextAntialiasing, true);
}

QFont QtChartCanvas::Font(const ChartFont& font)
{
    QFont result(QString::fromStdString(font.name));
    // The size comes in tenths of a point, so 105 becomes 10.5. The lower bound keeps it positive,
    // as Qt rejects a point size of zero or less.
    result.setPointSizeF(std::max(font.tenthsOfPoint, 1) / 10.0);
    return result;
}

QColor QtChartCanvas::Color(ChartColor color)
{
    return QColor(color.red, color.green, color.blue);
}

ChartSize QtChartCanvas::TextSize(const std::string& text, const ChartFont& font)
{
    // Passing the device makes the metrics use its resolution and not the screen's.
    const QFontMetrics metrics(Font(font), m_Painter.device());
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void QtChartCanvas::FillRect(const ChartRect& rect, ChartColor color)
{
    m_Painter.fillRect(ToRect(rect), Color(color));
}

void QtChartCanvas::DrawLine(ChartPoint from, ChartPoint to, const ChartPen& pen)
{
    if (from == to)
        return;
    m_Painter.setPen(ToPen(pen));
    // Qt draws the end pixel of a line; the chart's lines leave it out.
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // One step back stays on the line only when it is horizontal, vertical or at 45 degrees: (0,0)
    // to (5,0) ends at (4,0). At another slope the step would tilt the line, so the end is kept.
    if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))
        to = {to.x - StepToward(from.x, to.x), to.y - StepToward(from.y, to.y)};
    // A line one step long has shrunk to its start: (3,3) to (4,3) leaves the single pixel (3,3).
    if (from == to)
        m_Painter.drawPoint(from.x, from.y);
    else
        m_Painter.drawLine(from.x, from.y, to.x, to.y);
}

void QtChartCanvas::DrawPolyline(const std::vector<ChartPoint>& points, const ChartPen& pen,
                                 const ChartRect& clip)
{
    QPolygon polygon(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    m_Painter.save();
    // This replaces the painter's current clip; the restore below brings the earlier one back.
    m_Painter.setClipRect(ToRect(clip));
    m_Painter.setPen(ToPen(pen));
    m_Painter.drawPolyline(polygon);
    m_Painter.restore();
}

void QtChartCanvas::FillShape(int shape, const ChartRect& rect, ChartColor color, const ChartRect& clip)
{
    m_Painter.save();
    m_Painter.setClipRect(ToRect(clip));
    // Without an outline the rectangle covers exactly its width by height; a pen would add a pixel
    // on the right and bottom.
    m_Painter.setPen(Qt::NoPen);
    m_Painter.setBrush(Color(color));
    const QRect r = ToRect(rect);
    switch (shape) {
    case kShapeRectangle:
        m_Painter.drawRect(r);
        break;
    case kShapeTriangle: {
        // The tip is at the middle of the top edge, rounded to a whole pixel: left 10 and right 21
        // give 15.
        const QPoint corners[] = {
            {(rect.left + rect.right) / 2, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
        m_Painter.drawPolygon(corners, 3);
        break;
    }
    default:
        m_Painter.drawEllipse(r);
        break;
    }
    m_Painter.restore();
}

void QtChartCanvas::DrawText(ChartPoint at, const std::string& text, const ChartFont& font, bool upward)
{
    m_Painter.save();
    m_Painter.setFont(Font(font));
    m_Painter.setPen(Qt::black);
    // With the origin moved to `at`, the rotation turns about that point: upward text starts
    // there, runs up, and its line height extends to the right.
    m_Painter.translate(at.x, at.y);
    if (upward)
        m_Painter.rotate(-90.0);
    // A box far larger than any label, anchored at its top-left corner.
    m_Painter.drawText(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       QString::fromStdString(text));
    m_Painter.restore();
}

} // namespace controls
