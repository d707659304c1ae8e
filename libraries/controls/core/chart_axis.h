#pragma once

#include "controls/core/chart_axis_label.h"
#include "controls/core/chart_grid.h"
#include "controls/core/chart_object.h"

#include <string>

namespace controls {

// One axis of a chart: its range (fixed, automatic or scrolling), the tick
// algorithm, the mapping of values to pixels, the room it takes beside the
// plot area and its drawing with its label and grid.
class CChartAxis : public CChartObject
{
public:
    CChartAxis(bool horizontal, bool secondary);

    // Ignored when min > max.
    void SetMinMax(double min, double max);
    void SetScrolling(bool scrolling) { m_Scrolling = scrolling; }
    // Tick step, decimals and first tick for the present pixel span and range.
    void RefreshTickIncrement(double s);
    int ValueToScreen(double value) const;
    int GetTickPos(int index) const;
    // "%.*f" with the axis decimals, without the locale.
    std::string TickLabel(double value) const;
    // Narrows `plot` by the room the axis takes inside `chart` (the chart
    // rectangle left after title and legend); returns that thickness.
    int ClipMargin(const ChartRect& chart, ChartRect& plot, double s) const;
    // Line, ticks, tick labels, the label and the grid over `plot`. Uses the
    // tick step of the last RefreshTickIncrement.
    void Draw(ChartCanvas& canvas, const ChartRect& plot);

    bool m_Horizontal;
    bool m_Automatic = false;
    bool m_Scrolling = false;
    bool m_Secondary;
    double m_Max = 10.0;
    double m_Min = 0.0;
    double m_TickStep = 1.0;
    double m_FirstTick = 0.0;
    int m_Decimals = 0;
    int m_StartPixel = 0; // left, or bottom for a vertical axis
    int m_EndPixel = 0;   // right, or top
    ChartFont m_TickFont;
    CChartGrid m_Grid;
    CChartAxisLabel m_Label;
    // Set whenever the range is assigned; an automatic axis then only widens.
    bool m_RangeSet = false;

private:
    void RefreshFirstTick();
    // The ticks from the first tick up to the maximum, at most one per pixel.
    int DrawTicks(ChartCanvas& canvas, const ChartPen& pen);
    // A tick mark at pixel p and its label; `middle` for the one tick of an
    // empty range.
    void DrawTick(ChartCanvas& canvas, const ChartPen& pen, int p, const std::string& text,
                  bool middle) const;
};

} // namespace controls
