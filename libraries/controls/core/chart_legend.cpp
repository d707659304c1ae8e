/*
 * Draws the legend in two passes over the series: the first looks for a name and the widest
 * sample, the second stacks the entries with that shared width so that the names line up.
 */
#include "controls/core/chart_legend.h"

#include "controls/core/chart_serie.h"

#include <algorithm>

namespace controls {

void CChartLegend::Draw(ChartCanvas& canvas, const std::vector<std::unique_ptr<CChartSerie>>& series) const
{
    if (!m_Visible)
        return;
    bool named = false;
    int sampleWidth = 0;
    for (const auto& serie : series) {
        if (serie->m_Name.empty())
            continue;
        named = true;
        sampleWidth = std::max(sampleWidth, serie->GetLegendSize().width);
    }
    if (!named)
        return;
    canvas.FillRect(m_Rect, m_Color);
    const ChartPen border{{0, 0, 0}, 1, kPenSolid};
    const ChartRect& r = m_Rect;
    // A line leaves out its end pixel, so each side stops where the next one starts and every
    // corner is still painted.
    canvas.DrawLine({r.left, r.top}, {r.right - 1, r.top}, border);
    canvas.DrawLine({r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, border);
    canvas.DrawLine({r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, border);
    canvas.DrawLine({r.left, r.bottom - 1}, {r.left, r.top}, border);
    int y = r.top + 4;
    for (const auto& serie : series)
        y += serie->DrawLegend(canvas, m_Font, r.left, y, sampleWidth) + 2;
}

} // namespace controls
