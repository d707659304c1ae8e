/*
 * Turns a laid-out chart model into QPainter calls, for a window's picture or a page alike.
 * DrawChart lays the chart out first, because the axes, title, legend and series then plan their
 * own pixel positions from that layout; the helpers here only stroke and fill what those plans
 * say. Painter state is shared by all of them, so the helpers that change pen, font, clip or
 * rotation restore it before the next part is drawn. The background is not part of DrawChart: a
 * caller that wants one paints it before, since it would cover the chart. DrawSeriesIncrement
 * relies on an earlier layout and adds to a picture already drawn.
 */
#include "quenmark/controls/chart_painter.h"

#include "orbisk-qt/image_painter.h"
#include "platform/worker_pool.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <optional>
#include <vector>

namespace quenmark {

namespace {

QPoint ToQPoint(const ChartPoint& point)
{
    return QPoint(point.x, point.y);
}

// A ChartRect's right and bottom lie one past its last pixel, while a QRect built from two points
// includes both corners, hence the -1. Left 10 and right 20 give columns 10 to 19, a width of 10.
QRect ToQRect(const ChartRect& rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// Any number outside 1 to 4, 0 included, gives a solid line.
Qt::PenStyle PenStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

void FillGradient(QPainter& painter, const QRect& rect, const QColor& first, const QColor& second,
                  bool horizontal)
{
    // Only the direction of this vector matters to the fill: along the top edge the colour changes
    // from left to right, along the left edge from top to bottom.
    QLinearGradient gradient(rect.topLeft(), horizontal ? rect.topRight() : rect.bottomLeft());
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    painter.fillRect(rect, gradient);
}

void DrawAxis(QPainter& painter, const CChartAxisV2& axis, const ChartRect& plotting,
              const ChartTextMeasure& measure)
{
    // The plan must come from the measure the layout used, or the texts would not fit the room
    // left for them.
    const AxisDrawing drawing = axis.Plan(measure);
    if (!drawing.visible)
        return;
    painter.save();
    // Width 0 makes a cosmetic pen, which stays one device pixel wide even when the painter is
    // scaled.
    painter.setPen(QPen(orbisk::ToQColor(axis.m_AxisColour), 0));
    painter.drawLine(ToQPoint(drawing.lineFrom), ToQPoint(drawing.lineTo));

    // The axis label: vertical text runs upwards.
    if (!drawing.labelText.empty()) {
        const CChartAxisLabelV2& label = axis.GetLabel();
        ChartFontV2 font = label.font;
        font.vertical = false;
        painter.setFont(ToQFont(font));
        painter.setPen(orbisk::ToQColor(label.textColour));
        const QRect box = ToQRect(drawing.labelRect);
        const QString text = QString::fromStdString(drawing.labelText);
        if (drawing.labelVertical) {
            painter.save();
            // With the origin at the box's centre and a quarter turn anticlockwise, the text
            // rectangle needs the box's width and height swapped. A box 20 wide and 100 high
            // becomes (-50, -10, 100, 20), which covers the same pixels area once turned. The
            // inner save and restore keep the turn away from the tick labels.
            painter.translate(box.center());
            painter.rotate(-90);
            painter.drawText(QRect(-box.height() / 2, -box.width() / 2, box.height(), box.width()),
                             Qt::AlignCenter, text);
            painter.restore();
        } else {
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }

    painter.setFont(ToQFont(axis.TickFont()));
    for (const AxisTickDrawing& tick : drawing.ticks) {
        if (tick.markVisible) {
            painter.setPen(QPen(orbisk::ToQColor(axis.m_AxisColour), 0));
            painter.drawLine(ToQPoint(tick.markFrom), ToQPoint(tick.markTo));
        }
        if (tick.labelVisible) {
            painter.setPen(orbisk::ToQColor(axis.m_TextColour));
            const ChartRect& r = tick.labelRect;
            // Built from a width and height, this QRect needs no -1. A label wider than its
            // rectangle is still drawn whole.
            painter.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             QString::fromStdString(tick.label));
        }
    }

    // Dashed grid lines across the plotting rectangle: 3 pixels drawn, 3 left out.
    const CChartGridV2& grid = axis.GetGrid();
    if (grid.visible) {
        // The dashes advance in steps of 6 whatever the plot's size, so the last one may run past
        // the edge; the clip cuts it off there.
        painter.setClipRect(ToQRect(plotting));
        painter.setPen(QPen(orbisk::ToQColor(grid.colour), 0));
        for (int p : drawing.gridPositions) {
            // When grid.horizontal is set, the positions are x coordinates and the lines run up
            // the plot from its bottom; otherwise they are y coordinates and the lines run across
            // from the left.
            if (grid.horizontal) {
                for (int y = plotting.bottom; y > plotting.top; y -= 6)
                    painter.drawLine(p, y, p, y - 3);
            } else {
                for (int x = plotting.left; x < plotting.right; x += 6)
                    painter.drawLine(x, p, x + 3, p);
            }
        }
        painter.setClipping(false);
    }
    painter.restore();
}

// Shared by the plot and the legend's sample, so that both show a series in the same colour, width
// and style.
QPen SeriesPen(const CChartLineSerieV2& line)
{
    return QPen(orbisk::ToQColor(line.GetColor()), line.GetWidth(), PenStyle(line.GetPenStyle()));
}

// Text at its top-left corner, unclipped.
void DrawTextAt(QPainter& painter, const ChartPoint& at, const std::string& text)
{
    // The empty rectangle gives only a position; without TextDontClip nothing of the text would
    // show.
    painter.drawText(QRect(at.x, at.y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromStdString(text));
}

void DrawTitle(QPainter& painter, const CChartTitleV2& title, const ChartTextMeasure& measure)
{
    painter.save();
    painter.setFont(ToQFont(title.m_Font));
    painter.setPen(orbisk::ToQColor(title.m_TextColour));
    for (const ChartTitleLine& line : title.Plan(measure))
        DrawTextAt(painter, line.at, line.text);
    painter.restore();
}

void DrawLegend(QPainter& painter, const CChartLegendV2& legend, const ChartTextMeasure& measure)
{
    const ChartLegendDrawing drawing = legend.Plan(measure);
    if (!drawing.visible)
        return;
    painter.save();
    // Painted from back to front: the shadow, then the background over it, then the frame and the
    // entries.
    if (drawing.shadow)
        painter.fillRect(ToQRect(drawing.shadowRect), orbisk::ToQColor(legend.m_ShadowColour));
    if (drawing.filled)
        painter.fillRect(ToQRect(drawing.rect), orbisk::ToQColor(legend.m_BackgroundColour));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    const ChartRect& r = drawing.rect;
    painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
    painter.setFont(ToQFont(legend.Font()));
    for (const ChartLegendEntry& entry : drawing.entries) {
        painter.setPen(Qt::black);
        DrawTextAt(painter, entry.textAt, entry.text);
        // The cast gives null for an entry that is not a line series; such an entry keeps its text
        // but gets no sample. The two points are read only when GetLegendLine returns true.
        const auto* line = dynamic_cast<const CChartLineSerieV2*>(entry.series);
        ChartPoint from;
        ChartPoint to;
        if (line && line->GetLegendLine(entry.sample, from, to)) {
            painter.setPen(SeriesPen(*line));
            painter.drawLine(ToQPoint(from), ToQPoint(to));
        }
    }
    painter.restore();
}

// A polyline, or a chain of cubic Bezier curves: knot, two control points, knot ...
void DrawLine(QPainter& painter, const std::vector<ChartPoint>& points, bool bezier)
{
    if (points.size() < 2)
        return;
    if (!bezier) {
        QPolygon polygon;
        polygon.reserve(static_cast<int>(points.size()));
        for (const ChartPoint& point : points)
            polygon << ToQPoint(point);
        painter.drawPolyline(polygon);
        return;
    }
    QPainterPath path(ToQPoint(points[0]));
    // Each curve takes three more points and starts where the last one ended, so n curves need 3n
    // + 1 points. With 7 points, i = 1 uses points 1 to 3 and i = 4 uses 4 to 6; with 6 points the
    // second curve is incomplete and is left out.
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(ToQPoint(points[i]), ToQPoint(points[i + 1]), ToQPoint(points[i + 2]));
    // drawPath would fill the area under the curve with the painter's current brush, which
    // drawPolyline never does.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// Draws series one after another, the painter's clip and pen set only where
// they change: a long test's graph has hundreds of short series, and setting
// the painter up afresh for each took longer than drawing their lines.
class SeriesPainter
{
public:
    // The painter must outlive this object, and nobody else may change its clip between two calls
    // of Draw, because m_Clip would then no longer match it.
    explicit SeriesPainter(QPainter& painter) : m_Painter(painter) { m_Painter.save(); }
    ~SeriesPainter() { m_Painter.restore(); }
    SeriesPainter(const SeriesPainter&) = delete;
    SeriesPainter& operator=(const SeriesPainter&) = delete;

    void Draw(const CChartLineSerieV2& line, const LineSeriesDrawing& drawing)
    {
        const QRect clip = ToQRect(line.GetPlottingRect());
        // Empty until the first Draw, so the first series sets the clip in any case. It replaces
        // the caller's clip, which comes back with the destructor's restore.
        if (!m_Clip || *m_Clip != clip) {
            m_Painter.setClipRect(clip);
            m_Clip = clip;
        }
        // The shadow goes first so that the line lies over it. Its pen is the series' own with
        // another colour, and the series' pen has to be set again afterwards.
        if (drawing.shadow.size() > 1) {
            QPen shadow = SeriesPen(line);
            shadow.setColor(orbisk::ToQColor(line.GetShadowColor()));
            m_Painter.setPen(shadow);
            DrawLine(m_Painter, drawing.shadow, drawing.bezier);
        }
        m_Painter.setPen(SeriesPen(line));
        DrawLine(m_Painter, drawing.line, drawing.bezier);
    }

private:
    QPainter& m_Painter;
    std::optional<QRect> m_Clip;
};

} // namespace

QFont ToQFont(const ChartFontV2& font)
{
    QFont qfont(QString::fromStdString(font.face));
    // The size is in tenths of a point: 95 gives 9.5 points. The font's vertical flag is not
    // carried over; whoever draws vertical text turns the painter.
    qfont.setPointSizeF(font.size / 10.0);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    return qfont;
}

ChartSize QtChartMeasure::TextExtent(const std::string& text, const ChartFontV2& font) const
{
    // Measuring for m_Device matters because the pixels a point size takes depend on the device's
    // resolution. The height is the font's line height, whatever the text.
    const QFontMetrics metrics(ToQFont(font), m_Device);
    return ChartSize{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void DrawChartBackground(QPainter& painter, const QRect& rect, const ChartModelV2& chart)
{
    const QColor first = orbisk::ToQColor(chart.m_GradientColour1);
    const QColor second = orbisk::ToQColor(chart.m_GradientColour2);
    if (!chart.m_GradientBackground) {
        painter.fillRect(rect, orbisk::ToQColor(chart.m_BackgroundColour));
    } else if (chart.m_GradientKind == 0 || chart.m_GradientKind == 1) {
        FillGradient(painter, rect, first, second, chart.m_GradientKind == 0);
    } else if (chart.m_GradientKind == 2) {
        // The first colour is at both sides and the second in the middle. For a rectangle of
        // columns 0 to 99 the split is 50, so the halves are 0 to 49 and 50 to 99 and no column is
        // painted twice. Every kind other than 0, 1 and 2 does the same with rows, below.
        const int split = rect.left() + rect.width() / 2;
        FillGradient(painter, QRect(QPoint(rect.left(), rect.top()), QPoint(split - 1, rect.bottom())), first,
                     second, true);
        FillGradient(painter, QRect(QPoint(split, rect.top()), rect.bottomRight()), second, first, true);
    } else {
        const int split = rect.top() + rect.height() / 2;
        FillGradient(painter, QRect(rect.topLeft(), QPoint(rect.right(), split - 1)), first, second, false);
        FillGradient(painter, QRect(QPoint(rect.left(), split), rect.bottomRight()), second, first, false);
    }
    if (chart.m_RaisedEdge) {
        // A raised edge: light above and left, dark below and right.
        painter.save();
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(QColor(105, 105, 105));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.restore();
    }
}

void DrawSeriesIncrement(QPainter& painter, CChartLineSerieV2& series)
{
    // PlanDraw changes the series, moving on its last drawn point, so each call yields only newer
    // segments. The temporary SeriesPainter restores the painter at the end of this statement.
    SeriesPainter(painter).Draw(series, series.PlanDraw());
}

void LayOutChart(const QRect& rect, ChartModelV2& chart, const ChartTextMeasure& measure)
{
    // The reverse of ToQRect: QRect's inclusive right and bottom become edges one past the end, so
    // a 400 by 300 rectangle at the origin gives {0, 0, 400, 300}.
    chart.LayoutChart({rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}, measure);
}

void DrawChart(QPainter& painter, const QRect& rect, ChartModelV2& chart, const ChartTextMeasure& measure)
{
    // Has to come first: every plan and value mapping below reads the rectangles and axis steps it
    // sets.
    LayOutChart(rect, chart, measure);
    const ChartRect& plotting = chart.GetPlottingRect();
    DrawTitle(painter, chart.GetTitle(), measure);
    for (int position = kLeftAxis; position <= kTopAxis; ++position)
        if (const CChartAxisV2* axis = chart.GetAxis(position))
            DrawAxis(painter, *axis, plotting, measure);
    painter.save();
    painter.setPen(QPen(orbisk::ToQColor(chart.m_BorderColour), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(plotting.left, plotting.top), QPoint(plotting.right, plotting.bottom)));
    painter.restore();
    std::vector<CChartLineSerieV2*> lines;
    for (const auto& [id, series] : chart.GetSeries())
        if (auto* line = dynamic_cast<CChartLineSerieV2*>(series.get()))
            lines.push_back(line);
    // The series map their points to pixels side by side (a long test's
    // graph maps every row), and are drawn in their order.
    std::vector<LineSeriesDrawing> drawings(lines.size());
    // The vector has its full size beforehand and each task writes only its own element, so no
    // lock is needed. PlanDrawAll therefore must not write anything that series share. The painter
    // stays out of the tasks and is used by this thread alone.
    orbisk::WorkerPool::Shared().ParallelFor(lines.size(), orbisk::WorkerPool::Processors(),
                                             [&](size_t i) { drawings[i] = lines[i]->PlanDrawAll(); });
    {
        // The inner block ends the SeriesPainter before the legend is drawn; otherwise its clip to
        // the plotting rectangle would still hold and cut off a legend beside the plot.
        SeriesPainter linePainter(painter);
        for (size_t i = 0; i < lines.size(); ++i)
            linePainter.Draw(*lines[i], drawings[i]);
    }
    DrawLegend(painter, chart.GetLegend(), measure);
}

} // namespace quenmark
