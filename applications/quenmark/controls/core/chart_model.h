#pragma once

#include "quenmark/controls/core/chart_axis.h"
#include "quenmark/controls/core/chart_legend.h"
#include "quenmark/controls/core/chart_mouse_listener.h"
#include "quenmark/controls/core/chart_series.h"
#include "quenmark/controls/core/chart_title.h"
#include "quenmark/controls/core/chart_types.h"
#include "quenmark/controls/core/colour.h"

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace quenmark {

// The chart without its window: up to four axes, the series, title and legend,
// the appearance, the marker, the layout of one drawing and the counted
// refresh lock. The
// window (CChartCtrlV2) derives from it, draws what the layout gives and redraws
// when RefreshCtrl asks.
class ChartModelV2
{
public:
    ChartModelV2();
    virtual ~ChartModelV2();
    ChartModelV2(const ChartModelV2&) = delete;
    ChartModelV2& operator=(const ChartModelV2&) = delete;

    // A numeric axis at a position (kLeftAxis ... kTopAxis); an axis already
    // there goes, so each is made once, before the series that use it.
    CChartStandardAxisV2* CreateStandardAxis(int position);
    CChartAxisV2* GetAxis(int position) const;
    CChartAxisV2* GetLeftAxis() const { return GetAxis(kLeftAxis); }
    CChartAxisV2* GetBottomAxis() const { return GetAxis(kBottomAxis); }

    // A line series on the bottom and left axes (top and right with the flags),
    // coloured from the palette by the number of series.
    CChartLineSerieV2* CreateLineSerie(bool secondaryHorizontal = false, bool secondaryVertical = false);
    void RemoveAllSeries();
    const std::map<unsigned, std::unique_ptr<CChartSerieV2>>& GetSeries() const { return m_Series; }
    // The palette colour a chart's n-th series gets (n counted modulo 10).
    static ColorRef PaletteColour(size_t index);

    // Refreshing is allowed while the counter (1 at the start) is above 0; a
    // refresh asked for meanwhile happens once, when the counter rises above 0.
    void EnableRefresh(bool enable);
    int GetRefreshCounter() const { return m_RefreshCounter; }
    // Redraws the chart, or marks it pending while refreshing is locked.
    void RefreshCtrl();
    // Recomputes the axes that follow the visible points.
    void RefreshScreenAutoAxes();

    // Lays out one drawing in `rect`: the title takes its lines' room at the
    // top, a docked legend its side, the axes their room; the rest is the
    // plotting rectangle, which every series gets (one pixel wider and higher).
    void LayoutChart(const ChartRect& rect, const ChartTextMeasure& measure);
    const ChartRect& GetPlottingRect() const { return m_PlottingRect; }
    CChartTitleV2& GetTitle() { return m_Title; }
    CChartLegendV2& GetLegend() { return m_Legend; }

    // ---- mouse: zoom, pan and listeners ----------------------------------------
    // The window passes its mouse events here, in client coordinates. A left
    // drag right and down zooms every axis to the dragged rectangle, one left
    // or up undoes the zoom of all of them; a right drag pans them.
    void OnLeftButtonDown(ChartPoint point);
    void OnLeftButtonUp(ChartPoint point);
    void OnLeftDoubleClick(ChartPoint point);
    void OnRightButtonDown(ChartPoint point);
    void OnRightButtonUp(ChartPoint point);
    void OnRightDoubleClick(ChartPoint point);
    void OnMouseMove(ChartPoint point);
    // Offers an event (ChartMouseEvent) to the mouse listener by region, then
    // to the series from the last created down until one takes it.
    void DispatchMouseEvent(int event, ChartPoint point);
    // Whether the zoom rectangle is to be drawn.
    bool ShowsZoomRectangle() const { return m_ZoomEnabled && m_Zooming; }
    // The arrow at a point; over the plotting area without the standard
    // cursor, no cursor at all.
    bool ShowsArrowCursor(ChartPoint point) const;

    bool m_PanEnabled = true;
    bool m_Panning = false;
    ChartPoint m_LastPanPoint;
    bool m_ZoomEnabled = true;
    bool m_Zooming = false;
    ChartPoint m_ZoomStart;
    ChartPoint m_ZoomEnd;
    ColorRef m_ZoomRectColour = Rgb(255, 255, 255);
    // Not owned: the owner of the chart keeps it alive.
    CChartMouseListenerV2* m_MouseListener = nullptr;
    bool m_StandardCursor = true;

    // Appearance.
    bool m_GradientBackground = false;
    ColorRef m_GradientColour1 = Rgb(240, 240, 240);
    ColorRef m_GradientColour2 = Rgb(240, 240, 240);
    int m_GradientKind = 1; // 0 horizontal, 1 vertical, 2 split side by side, else split stacked
    ColorRef m_BackgroundColour = Rgb(240, 240, 240);
    ColorRef m_BorderColour = Rgb(0, 0, 0);
    bool m_RaisedEdge = true; // the edge drawn around the whole chart

    // The current-point marker, at a point in the bottom and left axes'
    // values: placed on the plot each time it is drawn, so it stays on its
    // point whatever the chart's size or ranges. None: no marker.
    std::optional<SChartXYPointV2> m_Marker;
    // Where the marker is drawn with the axes as they stand: none while it is
    // hidden, has no point, or its point lies outside the plot.
    std::optional<ChartPoint> MarkerPixel() const;
    int m_MarkerRadius = 7;
    bool m_ShowMarker = false;
    ColorRef m_MarkerColour = Rgb(255, 0, 0); // the circle's outline

    // A request (ChartScrollCode) from an axis's scroll bar: the bar moves
    // and its axis scrolls by the steps it moved; the chart redraws.
    void OnScroll(ChartAxisScrollBar* bar, int code, int thumb);

protected:
    // The scroll bar of a new axis, hidden; none without a window.
    virtual std::unique_ptr<ChartAxisScrollBar> CreateScrollBar(bool /*horizontal*/) { return nullptr; }
    // The window exists: without one nothing is drawn and nothing is pending.
    virtual bool HasWindow() const { return false; }
    // Draws the chart again and shows it.
    virtual void Redraw() {}
    // Shows the window again from the last drawing (the zoom rectangle moved).
    virtual void Repaint() {}

private:
    void ZoomToRectangle();
    // Auto-hidden bars show only while the mouse is over them.
    void ShowAutoHiddenScrollBar(ChartPoint point);
    void UndoZoom();

    std::array<std::unique_ptr<CChartAxisV2>, 4> m_Axes;
    std::map<unsigned, std::unique_ptr<CChartSerieV2>> m_Series;
    int m_RefreshCounter = 1;
    bool m_RefreshPending = false;
    ChartRect m_PlottingRect;
    CChartTitleV2 m_Title{this};
    CChartLegendV2 m_Legend{this};
};

} // namespace quenmark
