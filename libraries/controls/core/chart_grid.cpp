/*
 * Walks an axis's tick positions and draws a dashed line across the plot for those inside it,
 * using the tick count left here by the axis.
 */
#include "controls/core/chart_grid.h"

#include "controls/core/chart_axis.h"

#include <algorithm>

namespace controls {

void CChartGrid::Draw(ChartCanvas& canvas, const CChartAxis& axis) const
{
    if (!m_Visible)
        return;
    const ChartPen pen{m_Color, 1, kPenSolid};
    const ChartRect& r = m_Rect;
    for (int i = 0; i <= m_TickCount; ++i) {
        const int q = axis.GetTickPos(i);
        if (m_Horizontal) {
            if (q < r.left || q >= r.right)
                continue;
            // The last dash is cut at the top edge: a height of 8 gives dashes 8 to 5 and 2 to 0.
            for (int y = r.bottom; y > r.top; y -= 6)
                canvas.DrawLine({q, y}, {q, std::max(y - 3, r.top)}, pen);
        } else {
            if (q < r.top || q >= r.bottom)
                continue;
            for (int x = r.left; x < r.right; x += 6)
                canvas.DrawLine({x, q}, {std::min(x + 3, r.right), q}, pen);
        }
    }
}

} // namespace controls
