#pragma once

namespace controls {

enum class ScrollAxis
{
    Horizontal,
    Vertical,
};

// The scroll requests a scroll bar sends; Other stands for the ones ignored
// (top, bottom, end of scroll).
enum class ScrollCode
{
    LineUp,        // line left on the horizontal bar
    LineDown,      // line right
    PageUp,        // page left
    PageDown,      // page right
    ThumbPosition, // the thumb was let go
    ThumbTrack,    // the thumb is being dragged
    Other,
};

// What one scroll bar shows: positions 0 to `maximum`, `page` pixels of them
// at a time; maximum and page 0 when the bar is not needed.
struct ScrollBarState
{
    int maximum = 0;
    int page = 0;
    int position = 0;
    bool operator==(const ScrollBarState&) const = default;
};

struct ScrollSize
{
    int width = 0;
    int height = 0;
    bool operator==(const ScrollSize&) const = default;
};

// The window whose scroll bars the helper drives.
class ScrollWindow
{
public:
    virtual ~ScrollWindow() = default;
    // The client size the window has without scroll bars, whether or not they show.
    virtual ScrollSize Extent() const = 0;
    virtual int BarPosition(ScrollAxis axis) const = 0;
    // Where the thumb of the bar is being dragged.
    virtual int BarTrackPosition(ScrollAxis axis) const = 0;
    virtual ScrollBarState Bar(ScrollAxis axis) const = 0;
    virtual void SetBar(ScrollAxis axis, const ScrollBarState& state) = 0;
    // Moves what the window shows by dx, dy pixels.
    virtual void ScrollContent(int dx, int dy) = 0;
    // Lines per wheel notch; -1 asks for a page per notch.
    virtual int WheelScrollLines() const = 0;
};

// Scroll bars over content (a zoomed image) that may be larger than its
// window: the window forwards its scroll, wheel and size events here, and
// draws its content shifted by GetScrollPosition.
class WindowScrollHelper
{
public:
    static constexpr int kLineStep = 60;

    void AttachWindow(ScrollWindow* window);
    void DetachWindow();
    // The size of the content; updates the bars of an attached window.
    void SetDisplaySize(int width, int height);
    void SetScrollPosition(int x, int y);
    ScrollSize GetScrollPosition() const { return m_Position; }
    ScrollSize GetPageSize() const { return m_Page; }
    ScrollSize GetDisplaySize() const { return m_Display; }

    void OnHScroll(ScrollCode code) { OnScroll(ScrollAxis::Horizontal, code); }
    void OnVScroll(ScrollCode code) { OnScroll(ScrollAxis::Vertical, code); }
    // A wheel turn of `delta` (120 a notch); false when there is nothing to scroll.
    bool OnMouseWheel(int delta);
    // The window changed size.
    void OnSize() { UpdateScrollInfo(); }

private:
    void UpdateScrollInfo();
    // The bar's new state; returns the correction to scroll the content by.
    int UpdateScrollBar(ScrollAxis axis, int extent);
    void OnScroll(ScrollAxis axis, ScrollCode code);

    ScrollWindow* m_Window = nullptr;
    ScrollSize m_Page;
    ScrollSize m_Display;
    ScrollSize m_Position;
};

} // namespace controls
