#pragma once

#include "quenmark/controls/core/chart_types.h"

namespace quenmark {

// Scroll requests of an axis's scroll bar.
enum ChartScrollCode
{
    kScrollLineUp = 0, // left on a horizontal bar
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,
};

// Where a request moves a bar at `old` over minimum..maximum with pages of ten
// steps; `thumb` is the dragged thumb's position.
int ChartScrollPosition(int code, int old, int minimum, int maximum, int thumb);

// The scroll bar an axis drives, made by the chart's window and owned by the
// axis. Its range runs from minimum to maximum with `page` steps visible, as
// the axis counts it; it starts hidden.
class ChartAxisScrollBar
{
public:
    virtual ~ChartAxisScrollBar() = default;

    virtual void SetScrollInfo(int minimum, int maximum, int page, int position) = 0;
    virtual void SetScrollPos(int position) = 0;
    virtual int GetScrollPos() const = 0;
    virtual void GetScrollRange(int& minimum, int& maximum) const = 0;
    // The bar's width and height, and its place in the chart.
    virtual ChartSize GetWindowSize() const = 0;
    void Place(const ChartRect& rect)
    {
        m_WindowRect = rect;
        MoveWindow(rect);
    }
    const ChartRect& GetWindowRect() const { return m_WindowRect; }
    virtual void Show(bool show) = 0;

    // Shown only while the mouse is over it, when it is enabled too.
    bool m_AutoHide = false;
    bool m_Enabled = true;

protected:
    virtual void MoveWindow(const ChartRect& rect) = 0;

private:
    ChartRect m_WindowRect;
};

} // namespace quenmark
