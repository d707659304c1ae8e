/*
 * Draws a series as one filled shape per point, with a matching legend entry. RefreshNewPoints in
 * the base class calls AdvanceDrawPosition while it holds the chart's lock, so that method takes
 * none.
 */
#include "controls/core/chart_points_serie.h"

#include <algorithm>

namespace controls {

int CChartPointsSerie::DrawLegend(ChartCanvas& canvas, const ChartFont& font, int x, int y, int width) const
{
    if (m_Name.empty())
        return 0;
    const int textHeight = canvas.TextSize(m_Name, font).height;
    canvas.DrawText({x + width + 6, y}, m_Name, font, false);
    // A shape shorter than the text is centred on it: 5 high beside text 13 high at y 20 gives top
    // 24.
    const int top = m_PointHeight < textHeight ? y + (textHeight - m_PointHeight) / 2 : y;
    const ChartRect shape{x + 4, top, x + 4 + m_PointWidth, top + m_PointHeight};
    canvas.FillShape(m_Shape, shape, m_Color, shape);
    return std::max(m_PointHeight, textHeight);
}

void CChartPointsSerie::DrawAll(ChartCanvas& canvas, const std::vector<ChartPoint>& points) const
{
    if (!m_Visible)
        return;
    for (const ChartPoint& p : points) {
        const int left = p.x - m_PointWidth / 2;
        const int top = p.y - m_PointHeight / 2;
        canvas.FillShape(m_Shape, {left, top, left + m_PointWidth, top + m_PointHeight}, m_Color, m_Rect);
    }
}

int CChartPointsSerie::AdvanceDrawPosition()
{
    // Counted before the move, which makes the difference 0.
    const int added = PointsSinceDrawPosition();
    m_DrawPosition = m_Count;
    return added;
}

} // namespace controls
