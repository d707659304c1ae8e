#pragma once

#include "quenmark/controls/core/chart_types.h"
#include "quenmark/controls/core/colour.h"

#include <string>
#include <vector>

namespace quenmark {

class ChartModelV2;
class CChartSerieV2;

// Legend sides a legend docks to.
constexpr int kDockRight = 0;
constexpr int kDockLeft = 1;
constexpr int kDockTop = 2;
constexpr int kDockBottom = 3;

// One entry of a legend where it is drawn: the series' name and its sample.
struct ChartLegendEntry
{
    const CChartSerieV2* series = nullptr;
    std::string text;
    ChartPoint textAt; // top-left corner of the name
    ChartRect sample;
};

// What a legend draws: its shadow, box and entries.
struct ChartLegendDrawing
{
    bool visible = false;
    bool shadow = false;
    ChartRect shadowRect;
    bool filled = false;
    ChartRect rect;
    std::vector<ChartLegendEntry> entries;
};

// A framed box with a sample and the name of every visible, named series of
// a chart, in creation order, one under the other or side by side. Docked
// against a side of the chart's drawing rectangle (which then gives way) or
// at a position of its own. Hidden in a new chart.
class CChartLegendV2
{
public:
    explicit CChartLegendV2(ChartModelV2* parent) : m_Parent(parent) {}

    // Each redraws the chart.
    void SetVisible(bool visible);
    void DockLegend(int side);
    void UndockLegend(int left, int top);
    void SetHorizontalMode(bool horizontal);
    bool IsVisible() const { return m_Visible; }
    bool IsDocked() const { return m_Docked; }
    int GetDockSide() const { return m_DockSide; }

    // The legend's rectangle in the drawing rectangle `drawing`; empty when it
    // is hidden or has no entry.
    void UpdatePosition(const ChartTextMeasure& measure, const ChartRect& drawing);
    const ChartRect& GetRect() const { return m_Rect; }
    ChartLegendDrawing Plan(const ChartTextMeasure& measure) const;
    ChartFontV2 Font() const;

    std::string m_FontName = "Times New Roman";
    int m_FontSize = 100; // tenths of a point
    bool m_Transparent = false;
    bool m_Shadow = true;
    int m_ShadowDepth = 3;
    ColorRef m_BackgroundColour = Rgb(255, 255, 255);
    ColorRef m_ShadowColour = Rgb(0, 0, 0);
    int m_IconWidth = 16;
    int m_IconHeight = 16;

private:
    std::vector<const CChartSerieV2*> Entries() const;

    ChartModelV2* m_Parent;
    ChartRect m_Rect;
    bool m_Docked = true;
    int m_DockSide = kDockRight;
    int m_Left = 0;
    int m_Top = 0;
    bool m_Visible = false;
    bool m_Horizontal = false;
};

} // namespace quenmark
