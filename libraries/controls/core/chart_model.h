#pragma once

#include "controls/core/chart_axis.h"
#include "controls/core/chart_legend.h"
#include "controls/core/chart_serie.h"
#include "controls/core/chart_title.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace controls {

// Everything of a chart but its window: four axes (bottom, left, and the
// hidden top and right), title, legend and series, the layout of a full
// redraw and the drawing of the background and the series through a
// ChartCanvas.
//
// One mutex guards the rings, the axis ranges and the full-redraw flag. The
// collection's timer tick stores points under it; the GUI thread holds it
// only to lay the chart out or to copy what it paints, and draws outside it,
// so the tick never waits for painting. Axes changed while points may arrive
// are changed under Lock(); titles, names, colours and fonts belong to the
// GUI thread.
class ChartModel
{
public:
    enum AxisIndex
    {
        kBottomAxis = 0,
        kLeftAxis = 1,
        kTopAxis = 2,
        kRightAxis = 3,
    };
    static constexpr int kLegendStrip = 34; // the legend's room on the right

    ChartModel();
    ChartModel(const ChartModel&) = delete;
    ChartModel& operator=(const ChartModel&) = delete;

    // The colour of the index-th series made (ten, repeating).
    static ChartColor PaletteColor(size_t index);

    // 0 a line series (1 pixel, solid), 1 points (5 x 5 ellipses); any other
    // kind makes nothing and gives null. The series uses the bottom and left
    // axes and takes the next palette colour.
    CChartSerie* AddSerie(int kind);
    const std::vector<std::unique_ptr<CChartSerie>>& Series() const { return m_Series; }

    CChartAxis& Axis(int index) { return m_Axes[static_cast<size_t>(index)]; }
    CChartAxis* GetBottomAxis() { return &m_Axes[kBottomAxis]; }
    CChartAxis* GetLeftAxis() { return &m_Axes[kLeftAxis]; }

    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_Mutex); }
    // Whether a series changed an axis range since the last full redraw;
    // Take clears it.
    bool FullRedrawNeeded() const;
    bool TakeFullRedraw();
    ChartRect PlotRect() const;

    // The full redraw: lays out title, legend strip, axes and plot area in
    // `client` and draws them, the grid and the plot frame over `background`.
    // Nothing without a scale.
    void DrawBackground(ChartCanvas& canvas, const ChartRect& client, ChartColor background);
    // Every series in full, in creation order.
    void DrawSeries(ChartCanvas& canvas) const;

    CChartTitle m_Title;
    CChartLegend m_Legend;

private:
    friend class CChartSerie;

    // Under the lock: automatic ranges, tick steps, margins, axis ends and
    // rectangles; the plot rectangle, within `room`.
    ChartRect LayOutAxes(const ChartRect& room, const ChartRect& chart, double s);

    mutable std::mutex m_Mutex;
    bool m_FullRedraw = false;
    std::array<CChartAxis, 4> m_Axes;
    std::vector<std::unique_ptr<CChartSerie>> m_Series;
    ChartRect m_PlotRect;
};

} // namespace controls
