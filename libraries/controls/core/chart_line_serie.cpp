/*
 * Draws a line series' legend entry and its whole polyline, and moves its draw position round the
 * ring as segments are taken.
 */
#include "controls/core/chart_line_serie.h"

namespace controls {

int CChartLineSerie::DrawLegend(ChartCanvas& canvas, const ChartFont& font, int x, int y, int width) const
{
    if (m_Name.empty())
        return 0;
    canvas.DrawText({x + width + 6, y}, m_Name, font, false);
    canvas.DrawLine({x + 3, y + 6}, {x + width, y + 6}, Pen());
    return 13;
}

void CChartLineSerie::DrawAll(ChartCanvas& canvas, const std::vector<ChartPoint>& points) const
{
    if (!m_Visible || points.size() < 2)
        return;
    canvas.DrawPolyline(points, Pen(), m_Rect);
}

int CChartLineSerie::AdvanceDrawPosition()
{
    // The position stops on the newest point, where the next segment has to start: 5 points
    // advance it by 4.
    const int segments = PointsSinceDrawPosition() - 1;
    if (segments <= 0)
        return 0;
    m_DrawPosition += segments;
    if (m_DrawPosition >= kRingSize)
        m_DrawPosition -= kRingSize;
    return segments;
}

} // namespace controls
