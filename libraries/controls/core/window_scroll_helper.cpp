/*
 * Keeps a window's two scroll bars and the offset of its content in step. Changes of content size,
 * position or window size run through UpdateScrollInfo, which settles both axes; scroll requests
 * and wheel turns end in OnScroll, which moves one axis. Page, display and position are kept per
 * axis in pixels, and OnScroll takes a page of 0 to mean that the axis cannot scroll.
 */
#include "controls/core/window_scroll_helper.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace controls {
namespace {

int& Of(ScrollSize& size, ScrollAxis axis)
{
    return axis == ScrollAxis::Horizontal ? size.width : size.height;
}

} // namespace

// Attaching does not touch the bars; the next SetDisplaySize, SetScrollPosition or OnSize does.
// Only the pointer is kept, so the window must be detached before it goes away.
void WindowScrollHelper::AttachWindow(ScrollWindow* window)
{
    m_Window = window;
}

void WindowScrollHelper::DetachWindow()
{
    m_Window = nullptr;
}

void WindowScrollHelper::SetDisplaySize(int width, int height)
{
    m_Display = {width, height};
    UpdateScrollInfo();
}

void WindowScrollHelper::SetScrollPosition(int x, int y)
{
    m_Position = {x, y};
    UpdateScrollInfo();
}

void WindowScrollHelper::UpdateScrollInfo()
{
    if (!m_Window)
        return;
    const ScrollSize extent = m_Window->Extent();
    // Both axes are settled first, so that the content moves once, diagonally if need be.
    const int dx = UpdateScrollBar(ScrollAxis::Horizontal, extent.width);
    const int dy = UpdateScrollBar(ScrollAxis::Vertical, extent.height);
    if (dx != 0 || dy != 0)
        m_Window->ScrollContent(dx, dy);
}

int WindowScrollHelper::UpdateScrollBar(ScrollAxis axis, int extent)
{
    int& page = Of(m_Page, axis);
    int& position = Of(m_Position, axis);
    const int display = Of(m_Display, axis);
    ScrollBarState state;
    // Content exactly as large as the window needs no bar. Otherwise the position scales with the
    // page: 300 at a page of 200 becomes 300 * 400 / 200 = 600 at a page of 400. The product is
    // taken in 64 bits because it can pass the range of int.
    if (extent < display) {
        // Keep the same part in view as the window grows or shrinks.
        if (page > 0 && position > 0)
            position = static_cast<int>(static_cast<int64_t>(position) * extent / page);
        page = extent;
        // The last position the scroll requests reach too, so that a resize
        // does not pull the end of the content out of view.
        if (position > display - page)
            position = display - page;
        // Positions count from 0, so content of 1000 pixels has the maximum 999; with a page of
        // 200 its last position is 800.
        state = {display - 1, page, position};
    } else {
        page = 0;
        position = 0;
    }
    // The old position must be read before SetBar replaces it. Going from 300 to 600 gives -300,
    // which moves the content left.
    const int correction = m_Window->BarPosition(axis) - position;
    m_Window->SetBar(axis, state);
    return correction;
}

void WindowScrollHelper::OnScroll(ScrollAxis axis, ScrollCode code)
{
    if (!m_Window)
        return;
    const int page = Of(m_Page, axis);
    // No bar, nothing to scroll: keys and stray requests leave the content alone.
    if (page == 0)
        return;
    int& position = Of(m_Position, axis);
    int change = 0;
    switch (code) {
    case ScrollCode::LineUp:
        change = -kLineStep;
        break;
    case ScrollCode::LineDown:
        change = kLineStep;
        break;
    case ScrollCode::PageUp:
        change = -page;
        break;
    case ScrollCode::PageDown:
        change = page;
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        // Taken relative to the position, so that a drag passes through the same limits as the
        // other requests.
        change = m_Window->BarTrackPosition(axis) - position;
        break;
    case ScrollCode::Other:
        return;
    }
    // The change is cut, not refused: at 780 with the last position 800, a page of 200 becomes 20.
    const int last = Of(m_Display, axis) - page;
    if (position + change < 0)
        change = -position;
    else if (position + change > last)
        change = last - position;
    if (change == 0)
        return;
    position += change;
    // Starting from the bar's present state keeps its maximum and page.
    ScrollBarState state = m_Window->Bar(axis);
    state.position = position;
    m_Window->SetBar(axis, state);
    if (axis == ScrollAxis::Horizontal)
        m_Window->ScrollContent(-change, 0);
    else
        m_Window->ScrollContent(0, -change);
}

bool WindowScrollHelper::OnMouseWheel(int delta)
{
    if (!m_Window || m_Window->Bar(ScrollAxis::Vertical).maximum == 0)
        return false;
    const ScrollCode page = delta > 0 ? ScrollCode::PageUp : ScrollCode::PageDown;
    const int lines = m_Window->WheelScrollLines();
    if (lines == -1) {
        OnVScroll(page);
        return true;
    }
    // Nine lines and one notch give 9 * 1 / 3 = 3 steps of kLineStep, 180 pixels. A delta below
    // 120 divides to 0 notches, and the lower limit of 1 still makes it scroll one step.
    const int steps = std::max(1, lines * (std::abs(delta) / 120) / 3);
    const ScrollCode line = delta > 0 ? ScrollCode::LineUp : ScrollCode::LineDown;
    for (int i = 0; i < steps; ++i)
        OnVScroll(line);
    return true;
}

} // namespace controls
