/*
 * Measures the chart's title lines and places each one centred, with GetSize and Plan both
 * starting 4 pixels down and adding the text height plus 2 per line, so the two must change
 * together.
 */
#include "quenmark/controls/core/chart_title.h"

#include "quenmark/controls/core/chart_model.h"

#include <algorithm>
#include <cstdlib>

namespace quenmark {

void CChartTitleV2::AddString(const std::string& text)
{
    m_Strings.push_back(text);
    m_Parent->RefreshCtrl();
}

void CChartTitleV2::RemoveAll()
{
    m_Strings.clear();
    m_Parent->RefreshCtrl();
}

ChartSize CChartTitleV2::GetSize(const ChartTextMeasure& measure)
{
    // The early return leaves the bottom of the rectangle as it was.
    if (!m_Visible || m_Strings.empty())
        return {};
    int height = 4;
    int width = 0;
    for (const std::string& line : m_Strings) {
        const ChartSize text = measure.TextExtent(line, m_Font);
        height += text.cy + 2;
        width = std::max(width, text.cx);
    }
    m_Rect.bottom = m_Rect.top + height;
    return {width + 2, height};
}

std::vector<ChartTitleLine> CChartTitleV2::Plan(const ChartTextMeasure& measure) const
{
    std::vector<ChartTitleLine> lines;
    if (!m_Visible)
        return lines;
    const int middle = m_Rect.left + static_cast<int>(std::abs(m_Rect.left - m_Rect.right) * 0.5);
    int offset = 4;
    for (const std::string& line : m_Strings) {
        const ChartSize text = measure.TextExtent(line, m_Font);
        // Centring uses each line's own width, so a line wider than the rectangle starts to the
        // left of it.
        lines.push_back({line, {middle - text.cx / 2, m_Rect.top + offset}});
        offset += text.cy + 2;
    }
    return lines;
}

} // namespace quenmark
