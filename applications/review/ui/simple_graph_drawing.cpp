/*
 * Paints a graph over an image view, turning positions in the image into view pixels by the zoom
 * of the graph's settings. The background comes first, then the border, the curves and the marker,
 * so later parts cover earlier ones. Each coordinate passes through a checked conversion to int,
 * and a part with a coordinate that does not fit is left out instead of being drawn in a wrong
 * place.
 */
#include "review/ui/simple_graph_drawing.h"

#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "platform/checked_integer.h"
#include "review/simple_graph.h"

#include <QPainter>

#include <optional>

namespace review {

namespace {

using orbisk::CheckedInteger;
using orbisk::Rounding;

// The place in the view of a graph position, or nothing where the settings or
// the data table put it beyond what the painter's coordinates hold: such a
// part of the graph is not drawn.
std::optional<int> Scaled(double value, double zoom, int offset = 0)
{
    // The offset is added after the zoom, so it counts in view pixels and does not grow with the
    // zoom.
    return CheckedInteger<int>(value * zoom + offset, Rounding::HalfUp);
}

} // namespace

void DrawSimpleGraph(QPainter& painter, const CSimpleGraph& graph)
{
    const orbisk::CImageViewSettings* settings = graph.m_Settings;
    if (!settings || !settings->m_showGraphOveralay)
        return;
    const double zx = settings->m_ZoomX;
    const double zy = settings->m_ZoomY;
    // Summed as reals: both are whole numbers from the settings, of any size.
    const double x = settings->m_GraphLocX;
    const double y = settings->m_GraphLocY;
    const std::optional<int> left = CheckedInteger<int>(x * zx, Rounding::Down);
    const std::optional<int> top = CheckedInteger<int>(y * zy, Rounding::Down);
    // The right and bottom edges are the last pixels covered, hence the - 1: place 400, size 400
    // and zoom 2 give 800 to 1599, which is 800 pixels.
    const std::optional<int> right =
        CheckedInteger<int>((x + settings->m_GraphSizeX) * zx - 1, Rounding::Down);
    const std::optional<int> bottom =
        CheckedInteger<int>((y + settings->m_GraphSizeY) * zy - 1, Rounding::Down);
    // One edge that does not fit drops the whole graph, its curves and marker included.
    if (!left || !top || !right || !bottom)
        return;
    // The rectangle covers left..right and top..bottom.
    const QRect area(QPoint(*left, *top), QPoint(*right, *bottom));

    // The caller's pen, brush and render hints come back with restore() at the end; returns above
    // this line have not touched the painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (settings->m_GraphSolidBackground)
        painter.fillRect(area, orbisk::ToQColor(settings->m_GraphBackgroundColor));
    // QRect built from two points counts both ends. A size of 0 puts right one before left, so the
    // width is 0 and there is no border to draw.
    if (settings->m_GraphBorder && area.width() > 0 && area.height() > 0) {
        // A pen of width 0 is cosmetic: one pixel wide whatever the painter's transformation.
        painter.setPen(QPen(orbisk::ToQColor(settings->m_GraphBorderColor), 0));
        painter.setBrush(Qt::NoBrush);
        // A stroked rectangle is one pixel larger than its size.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    const std::vector<GraphPoint>& points = graph.Points();
    const auto segment = [&](double x1, double y1, double x2, double y2, int32_t colour, int width) {
        const std::optional<int> a = Scaled(x1, zx), b = Scaled(y1, zy), c = Scaled(x2, zx),
                                 d = Scaled(y2, zy);
        // A segment needs both of its ends; when one is missing, the segments between other points
        // are still drawn.
        if (a && b && c && d)
            orbisk::ImagePainter::DrawLine(painter, *a, *b, *c, *d, colour, width);
    };
    // Starts at 1 because a segment joins a point to the one before it; with no point or a single
    // one the loop does not run. The points take the zoom but no graph location, as they already
    // include it.
    for (size_t i = 1; i < points.size(); ++i) {
        const GraphPoint& a = points[i - 1];
        const GraphPoint& b = points[i];
        if (settings->m_GraphShowX)
            segment(a.x, a.y1, b.x, b.y1, settings->m_GraphDataColor1, settings->m_GraphWidth1);
        if (settings->m_GraphShowY)
            segment(a.x, a.y2, b.x, b.y2, settings->m_GraphDataColor2, settings->m_GraphWidth2);
    }
    const int marker = graph.GetMarkerIndex();
    // An index outside the points, negative or past the end, means no marker. The sign is tested
    // first, so the cast never sees a negative number.
    if (marker >= 0 && static_cast<size_t>(marker) < points.size()) {
        const GraphPoint& p = points[static_cast<size_t>(marker)];
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 255, 0));
        const auto disc = [&](double at) {
            // The box runs from 4 pixels before the centre to 4 after it, both included: a centre
            // at 210 gives 206 to 214, 9 pixels at any zoom.
            const std::optional<int> x1 = Scaled(p.x, zx, -4), y1 = Scaled(at, zy, -4);
            const std::optional<int> x2 = Scaled(p.x, zx, 4), y2 = Scaled(at, zy, 4);
            if (x1 && y1 && x2 && y2)
                painter.drawEllipse(QRect(QPoint(*x1, *y1), QPoint(*x2, *y2)));
        };
        if (settings->m_GraphShowX)
            disc(p.y1);
        if (settings->m_GraphShowY)
            disc(p.y2);
    }
    painter.restore();
}

} // namespace review
