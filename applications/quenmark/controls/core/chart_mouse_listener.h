#pragma once

namespace quenmark {

class CChartAxisV2;
class CChartSerieV2;

// Mouse event codes a chart passes on to its listeners.
enum ChartMouseEvent
{
    kMouseMove = 0,
    kLeftButtonUp = 1,
    kLeftButtonDown = 2,
    kLeftDoubleClick = 3,
    kRightButtonUp = 4,
    kRightButtonDown = 5,
    kRightDoubleClick = 6,
};

// Hears the mouse events of a chart by the region they happen in, in the
// chart's client coordinates. The owner of the chart keeps the listener alive
// while the chart points to it; every operation does nothing here.
class CChartMouseListenerV2
{
public:
    virtual ~CChartMouseListenerV2() = default;
    virtual void OnMouseEventTitle(int /*event*/, int /*x*/, int /*y*/) {}
    virtual void OnMouseEventAxis(int /*event*/, int /*x*/, int /*y*/, CChartAxisV2* /*axis*/) {}
    virtual void OnMouseEventLegend(int /*event*/, int /*x*/, int /*y*/) {}
    virtual void OnMouseEventPlotArea(int /*event*/, int /*x*/, int /*y*/) {}
};

// Hears the mouse events that hit the line of a series: the point index hit,
// -1 between two points.
class CChartSeriesMouseListenerV2
{
public:
    virtual ~CChartSeriesMouseListenerV2() = default;
    virtual void OnMouseEventSeries(int /*event*/, int /*x*/, int /*y*/, CChartSerieV2* /*series*/,
                                    int /*pointIndex*/)
    {
    }
};

} // namespace quenmark
