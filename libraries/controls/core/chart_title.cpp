/*
 * Measures and draws the title's centred lines. GetHeight and Draw use the same spacing, so a
 * change to one needs the same change in the other.
 */
#include "controls/core/chart_title.h"

#include <cstdlib>

namespace controls {

int CChartTitle::GetHeight(ChartCanvas& canvas) const
{
    if (!m_Visible || m_Lines.empty())
        return 0;
    int height = 4;
    for (const std::string& line : m_Lines)
        height += canvas.TextSize(line, m_Font).height + 2;
    return height;
}

void CChartTitle::Draw(ChartCanvas& canvas) const
{
    if (!m_Visible)
        return;
    const int middle = m_Rect.left + std::abs(m_Rect.right - m_Rect.left) / 2;
    int y = m_Rect.top + 4;
    for (const std::string& line : m_Lines) {
        const ChartSize size = canvas.TextSize(line, m_Font);
        canvas.DrawText({middle - size.width / 2, y}, line, m_Font, false);
        y += size.height + 2;
    }
}

} // namespace controls
