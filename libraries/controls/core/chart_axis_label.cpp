/*
 * Sizes an axis title from its text, anchors that box at a point and draws the text just inside
 * it, at the rectangle the last positioning stored.
 */
#include "controls/core/chart_axis_label.h"

namespace controls {

ChartSize CChartAxisLabel::GetSize(double s) const
{
    if (!m_Visible || s <= 0.0 || m_Text.empty())
        return {};
    // Each term is floored on its own: at s = 1.5 two characters give 6 + 21 along the text and 6
    // + 24 across it.
    const int p4 = ScaledPixels(4.0, s);
    const int p7 = ScaledPixels(7.0 * CharacterCount(m_Text), s);
    const int p16 = ScaledPixels(16.0, s);
    if (m_Horizontal)
        return {p4 + p7, p4 + p16};
    return {p4 + p16, p4 + p7};
}

void CChartAxisLabel::SetPosition(int x, int y, double s)
{
    const ChartSize size = GetSize(s);
    m_Rect = {x, y, x + size.width, y + size.height};
}

void CChartAxisLabel::Draw(ChartCanvas& canvas) const
{
    if (!m_Visible || m_Text.empty())
        return;
    if (m_Horizontal)
        canvas.DrawText({m_Rect.left, m_Rect.top + 2}, m_Text, m_Font, false);
    else
        canvas.DrawText({m_Rect.left + 2, m_Rect.top}, m_Text, m_Font, true);
}

} // namespace controls
