/*
 * Turns mouse and scroll bar input into new axis ranges, then passes each mouse event on. A press
 * starts a zoom or pan, moves carry it on and the release ends it, with the state between calls
 * held in the model's zoom and pan members. A zoom takes effect on release, a pan on each move.
 * The listener and series hear of an event after the chart has acted on it, so they find the
 * ranges already changed.
 */
#include "quenmark/controls/core/chart_model.h"

#include <utility>

namespace quenmark {

namespace {

// Half-open, so neighbouring rectangles share no pixel: 0 to 600 holds x 599 but not 600.
bool Contains(const ChartRect& rect, ChartPoint point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The axes' maxima are drawn on the plot's right and top edges, its minima on
// the left and bottom: all four edges belong to it.
bool OnPlot(const ChartRect& plot, ChartPoint point)
{
    return point.x >= plot.left && point.x <= plot.right && point.y >= plot.top && point.y <= plot.bottom;
}

} // namespace

void ChartModelV2::OnLeftButtonDown(ChartPoint point)
{
    if (m_ZoomEnabled) {
        m_Zooming = true;
        // Equal ends make a press without a move a click, which changes no range.
        m_ZoomStart = m_ZoomEnd = point;
    }
    DispatchMouseEvent(kLeftButtonDown, point);
}

void ChartModelV2::OnLeftButtonUp(ChartPoint point)
{
    // Cleared before Repaint, so that ShowsZoomRectangle is already false when the window is shown
    // again.
    m_Zooming = false;
    if (m_ZoomEnabled) {
        // The end is the point of the last move, not `point`. From (100, 50), an end of (200, 40)
        // undoes the zoom, (200, 50) does nothing and (200, 150) zooms.
        if (m_ZoomEnd.x < m_ZoomStart.x || m_ZoomEnd.y < m_ZoomStart.y)
            UndoZoom();
        else if (m_ZoomEnd.x != m_ZoomStart.x && m_ZoomEnd.y != m_ZoomStart.y)
            ZoomToRectangle();
        Repaint();
    }
    DispatchMouseEvent(kLeftButtonUp, point);
}

void ChartModelV2::ZoomToRectangle()
{
    for (int position = kLeftAxis; position <= kTopAxis; ++position) {
        CChartAxisV2* axis = GetAxis(position);
        if (!axis)
            continue;
        // Screen y grows downwards: the rectangle's end is the vertical minimum.
        const int from = axis->IsHorizontal() ? m_ZoomStart.x : m_ZoomEnd.y;
        const int to = axis->IsHorizontal() ? m_ZoomEnd.x : m_ZoomStart.y;
        double minimum = axis->ScreenToValue(from);
        double maximum = axis->ScreenToValue(to);
        // On an inverted axis the left or lower pixel holds the larger value; swapped, the minimum
        // stays the smaller.
        if (axis->IsInverted())
            std::swap(minimum, maximum);
        axis->SetZoomMinMax(minimum, maximum);
    }
    RefreshCtrl();
}

void ChartModelV2::UndoZoom()
{
    // Held over the loop so that refreshes the axes ask for come to one redraw.
    EnableRefresh(false);
    for (int position : {kBottomAxis, kLeftAxis, kTopAxis, kRightAxis})
        if (CChartAxisV2* axis = GetAxis(position))
            axis->UndoZoom();
    EnableRefresh(true);
}

void ChartModelV2::OnLeftDoubleClick(ChartPoint point)
{
    DispatchMouseEvent(kLeftDoubleClick, point);
}

void ChartModelV2::OnRightButtonDown(ChartPoint point)
{
    // Panning is marked even while it is off; the moves then do nothing.
    m_Panning = true;
    if (m_PanEnabled)
        m_LastPanPoint = point;
    DispatchMouseEvent(kRightButtonDown, point);
}

void ChartModelV2::OnRightButtonUp(ChartPoint point)
{
    m_Panning = false;
    DispatchMouseEvent(kRightButtonUp, point);
}

void ChartModelV2::OnRightDoubleClick(ChartPoint point)
{
    DispatchMouseEvent(kRightDoubleClick, point);
}

void ChartModelV2::OnMouseMove(ChartPoint point)
{
    // Each move pans from the previous one, not from the press, so the last point must follow
    // below; a repeated point is skipped and costs no redraw.
    if (m_Panning && m_PanEnabled && point != m_LastPanPoint) {
        EnableRefresh(false);
        for (int position = kLeftAxis; position <= kTopAxis; ++position) {
            CChartAxisV2* axis = GetAxis(position);
            if (!axis)
                continue;
            if (axis->IsHorizontal())
                axis->PanByPixels(m_LastPanPoint.x, point.x);
            else
                axis->PanByPixels(m_LastPanPoint.y, point.y);
        }
        RefreshCtrl();
        EnableRefresh(true);
        m_LastPanPoint = point;
    }
    if (ShowsZoomRectangle()) {
        m_ZoomEnd = point;
        Repaint();
    }
    ShowAutoHiddenScrollBar(point);
    DispatchMouseEvent(kMouseMove, point);
}

void ChartModelV2::ShowAutoHiddenScrollBar(ChartPoint point)
{
    ChartAxisScrollBar* under = nullptr;
    for (const auto& axis : m_Axes) {
        ChartAxisScrollBar* bar = axis ? axis->GetScrollBar() : nullptr;
        if (!bar || !bar->m_AutoHide || !bar->m_Enabled)
            continue;
        // Each candidate is hidden before one is shown; where two overlap at the point, the later
        // axis's bar wins.
        bar->Show(false);
        if (Contains(bar->GetWindowRect(), point))
            under = bar;
    }
    if (under)
        under->Show(true);
}

void ChartModelV2::OnScroll(ChartAxisScrollBar* bar, int code, int thumb)
{
    CChartAxisV2* owner = nullptr;
    // The test of `bar` keeps a null one from matching an axis that has no scroll bar.
    for (const auto& axis : m_Axes)
        if (axis && bar && axis->GetScrollBar() == bar)
            owner = axis.get();
    if (owner && code != kScrollEnd) {
        const int old = bar->GetScrollPos();
        int minimum = 0;
        int maximum = 0;
        bar->GetScrollRange(minimum, maximum);
        const int position = ChartScrollPosition(code, old, minimum, maximum, thumb);
        bar->SetScrollPos(position);
        // Vertical bars run downwards while their values grow upwards.
        owner->ScrollBySteps(old, position,
                             owner->IsInverted() ? owner->IsHorizontal() : !owner->IsHorizontal());
    }
    RefreshCtrl();
}

bool ChartModelV2::ShowsArrowCursor(ChartPoint point) const
{
    return m_StandardCursor || !OnPlot(m_PlottingRect, point);
}

void ChartModelV2::DispatchMouseEvent(int event, ChartPoint point)
{
    if (m_MouseListener) {
        // These tests are independent, so one event can be reported for several regions, such as a
        // legend lying over the plot.
        if (Contains(m_Title.m_Rect, point))
            m_MouseListener->OnMouseEventTitle(event, point.x, point.y);
        if (Contains(m_Legend.GetRect(), point))
            m_MouseListener->OnMouseEventLegend(event, point.x, point.y);
        for (int position = kLeftAxis; position <= kTopAxis; ++position) {
            CChartAxisV2* axis = GetAxis(position);
            if (axis && Contains(axis->GetAxisRect(), point))
                m_MouseListener->OnMouseEventAxis(event, point.x, point.y, axis);
        }
        if (OnPlot(m_PlottingRect, point))
            m_MouseListener->OnMouseEventPlotArea(event, point.x, point.y);
    }
    // The first series to return true ends the walk; those with lower ids do not hear of the
    // event.
    for (auto it = m_Series.rbegin(); it != m_Series.rend(); ++it)
        if (it->second->OnMouseEvent(event, point))
            return;
}

} // namespace quenmark
