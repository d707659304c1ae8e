/*
 * Works out where a chart's legend box lies and what goes inside it. UpdatePosition measures the
 * entries and stores the box in m_Rect; Plan later reads that box and places each name and sample
 * in it. Both walk the same filtered list with the same font and spacings, so a spacing changed in
 * one must change in the other, or entries run out of the box. The setters store their state and
 * ask the parent to refresh.
 */
#include "quenmark/controls/core/chart_legend.h"

#include "quenmark/controls/core/chart_model.h"

#include <algorithm>

namespace quenmark {

void CChartLegendV2::SetVisible(bool visible)
{
    m_Visible = visible;
    m_Parent->RefreshCtrl();
}

void CChartLegendV2::DockLegend(int side)
{
    m_Docked = true;
    m_DockSide = side;
    m_Parent->RefreshCtrl();
}

// m_DockSide keeps its last value, so GetDockSide still returns the old side while the legend is
// undocked.
void CChartLegendV2::UndockLegend(int left, int top)
{
    m_Docked = false;
    m_Left = left;
    m_Top = top;
    m_Parent->RefreshCtrl();
}

void CChartLegendV2::SetHorizontalMode(bool horizontal)
{
    m_Horizontal = horizontal;
    m_Parent->RefreshCtrl();
}

ChartFontV2 CChartLegendV2::Font() const
{
    ChartFontV2 font;
    font.face = m_FontName;
    font.size = m_FontSize;
    return font;
}

// The pointers are borrowed from the chart's series and hold only as long as those series exist.
std::vector<const CChartSerieV2*> CChartLegendV2::Entries() const
{
    std::vector<const CChartSerieV2*> entries;
    for (const auto& [id, series] : m_Parent->GetSeries())
        if (!series->GetName().empty() && series->IsVisible())
            entries.push_back(series.get());
    return entries;
}

void CChartLegendV2::UpdatePosition(const ChartTextMeasure& measure, const ChartRect& drawing)
{
    // Reset first, so that a hidden legend, one without entries or a dock side that matches none
    // of the four leaves an empty box, for which Plan draws nothing.
    m_Rect = {};
    if (!m_Visible)
        return;
    const std::vector<const CChartSerieV2*> entries = Entries();
    if (entries.empty())
        return;
    const ChartFontV2 font = Font();
    int widthSum = 0;
    int heightSum = 0;
    int largestWidth = 0;
    int largestHeight = 0;
    for (const CChartSerieV2* series : entries) {
        const ChartSize text = measure.TextExtent(series->GetName(), font);
        if (m_Horizontal) {
            widthSum += text.cx + m_IconWidth + 14;
            largestHeight = std::max(largestHeight, text.cy);
        } else {
            heightSum += std::max(text.cy, m_IconHeight) + 2;
            largestWidth = std::max(largestWidth, text.cx);
        }
    }
    // Side by side, the gap after the last entry is cut by 6: a name 24 wide with a 16-pixel icon
    // gives 24 + 16 + 14 - 6 = 48.
    const int width = m_Horizontal ? widthSum - 6 : largestWidth + m_IconWidth + 12;
    const int height = m_Horizontal ? std::max(largestHeight, m_IconHeight) + 8 : heightSum + 6;
    const ChartRect& d = drawing;
    if (!m_Docked) {
        m_Rect = {m_Left, m_Top, m_Left + width, m_Top + height + 2};
        return;
    }
    if (m_DockSide == kDockRight || m_DockSide == kDockLeft) {
        // Centred with the 2 extra pixels an undocked box has: in a drawing 400 high, a height of
        // 24 gives 200 - 13 = 187 as the top.
        m_Rect.top = d.top + (d.bottom - d.top) / 2 - (height + 2) / 2;
        m_Rect.bottom = m_Rect.top + height;
        m_Rect.left = m_DockSide == kDockRight ? d.right - width - 6 : d.left + 3;
        m_Rect.right = m_DockSide == kDockRight ? d.right - 6 : d.left + width + 3;
    } else if (m_DockSide == kDockTop || m_DockSide == kDockBottom) {
        m_Rect.top = m_DockSide == kDockTop ? d.top + 3 : d.bottom - height - 2;
        m_Rect.bottom = m_DockSide == kDockTop ? d.top + height + 3 : d.bottom - 2;
        m_Rect.left = d.left + (d.right - d.left) / 2 - width / 2;
        m_Rect.right = m_Rect.left + width;
    }
}

ChartLegendDrawing CChartLegendV2::Plan(const ChartTextMeasure& measure) const
{
    ChartLegendDrawing drawing;
    if (!m_Visible || m_Rect.Width() <= 0 || m_Rect.Height() <= 0)
        return drawing;
    drawing.visible = true;
    drawing.rect = m_Rect;
    drawing.shadow = m_Shadow;
    drawing.shadowRect = {m_Rect.left + m_ShadowDepth, m_Rect.top + m_ShadowDepth,
                          m_Rect.right + m_ShadowDepth, m_Rect.bottom + m_ShadowDepth};
    drawing.filled = !m_Transparent;
    const ChartFontV2 font = Font();
    // Top plus 5 and bottom plus 6 make the sample one pixel higher than m_IconHeight, 17 for an
    // icon of 16.
    ChartRect icon{m_Rect.left + 2, m_Rect.top + 5, m_Rect.left + 2 + m_IconWidth,
                   m_Rect.top + m_IconHeight + 6};
    for (const CChartSerieV2* series : Entries()) {
        const ChartSize text = measure.TextExtent(series->GetName(), font);
        ChartLegendEntry entry{series, series->GetName(), {}, icon};
        int entryHeight = m_IconHeight;
        if (m_IconHeight < text.cy) {
            // A name higher than the icon: the sample moves to its middle.
            entry.textAt = {icon.right + 4, icon.top};
            // For a name 20 high and a sample 17 high this is 10 - 8 = 2 pixels.
            const int down = text.cy / 2 - icon.Height() / 2;
            entry.sample.top += down;
            entry.sample.bottom += down;
            entryHeight = text.cy;
        } else {
            entry.textAt = {icon.right + 4, (icon.top + icon.bottom) / 2 - text.cy / 2};
        }
        drawing.entries.push_back(entry);
        if (m_Horizontal) {
            icon.left += text.cx + m_IconWidth + 14;
            icon.right += text.cx + m_IconWidth + 14;
        } else {
            // The step is the larger of name and icon plus 2, the same sum UpdatePosition adds to
            // the box height.
            icon.top += entryHeight + 2;
            icon.bottom += entryHeight + 2;
        }
    }
    return drawing;
}

} // namespace quenmark
