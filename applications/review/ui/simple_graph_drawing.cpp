#include "review/ui/simple_graph_drawing.h"

#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "review/simple_graph.h"

#include <QPainter>

#include <cmath>

namespace review {

namespace {

int Scaled(double value, double zoom)
{
    return static_cast<int>(std::floor(value * zoom + 0.5));
}

} // namespace

void DrawSimpleGraph(QPainter& painter, const CSimpleGraph& graph)
{
    const orbisk::CImageViewSettings* settings = graph.m_Settings;
    if (!settings || !settings->m_showGraphOveralay)
        return;
    const double zx = settings->m_ZoomX;
    const double zy = settings->m_ZoomY;
    const int left = static_cast<int>(std::floor(settings->m_GraphLocX * zx));
    const int top = static_cast<int>(std::floor(settings->m_GraphLocY * zy));
    const int right = static_cast<int>(std::floor((settings->m_GraphLocX + settings->m_GraphSizeX) * zx));
    const int bottom = static_cast<int>(std::floor((settings->m_GraphLocY + settings->m_GraphSizeY) * zy));
    // The rectangle covers left..right - 1 and top..bottom - 1.
    const QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (settings->m_GraphSolidBackground)
        painter.fillRect(area, orbisk::ToQColor(settings->m_GraphBackgroundColor));
    if (settings->m_GraphBorder && area.width() > 0 && area.height() > 0) {
        painter.setPen(QPen(orbisk::ToQColor(settings->m_GraphBorderColor), 0));
        painter.setBrush(Qt::NoBrush);
        // A stroked rectangle is one pixel larger than its size.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    const std::vector<GraphPoint>& points = graph.Points();
    const auto segment = [&](double x1, double y1, double x2, double y2, int32_t colour, int width) {
        orbisk::ImagePainter::DrawLine(painter, Scaled(x1, zx), Scaled(y1, zy), Scaled(x2, zx),
                                       Scaled(y2, zy), colour, width);
    };
    for (size_t i = 1; i < points.size(); ++i) {
        const GraphPoint& a = points[i - 1];
        const GraphPoint& b = points[i];
        if (settings->m_GraphShowX)
            segment(a.x, a.y1, b.x, b.y1, settings->m_GraphDataColor1, settings->m_GraphWidth1);
        if (settings->m_GraphShowY)
            segment(a.x, a.y2, b.x, b.y2, settings->m_GraphDataColor2, settings->m_GraphWidth2);
    }
    const int marker = graph.GetMarkerIndex();
    if (marker >= 0 && static_cast<size_t>(marker) < points.size()) {
        const GraphPoint& p = points[static_cast<size_t>(marker)];
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 255, 0));
        const auto disc = [&](double y) {
            const QPoint centre(Scaled(p.x, zx), Scaled(y, zy));
            painter.drawEllipse(QRect(centre - QPoint(4, 4), centre + QPoint(4, 4)));
        };
        if (settings->m_GraphShowX)
            disc(p.y1);
        if (settings->m_GraphShowY)
            disc(p.y2);
    }
    painter.restore();
}

} // namespace review
