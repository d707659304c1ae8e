#pragma once

#include <QSize>

#include <optional>

namespace orbisk {

// Window sizes here are outer sizes, frame and caption included, as the
// hardware file records them: a framed window spends 8 pixels of its width and
// 34 of its height on the frame, a child window nothing.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 34;

// The recorded size of a live window that keeps the picture's aspect ratio
// (width / height): the width follows the height unless that would make the
// window wider than asked, then the height follows the width. A size no int
// holds is not taken: the requested size stays.
QSize FixedAspectVideoSize(QSize requested, double aspect, bool framed);
// The last-image window's width for its height and the shown image's aspect;
// none beyond an int.
std::optional<int> FixedAspectImageWidth(int height, double aspect);

// The window edge the user drags.
enum class SizingEdge
{
    Left = 1,
    Right = 2,
    Top = 3,
    TopLeft = 4,
    TopRight = 5,
    Bottom = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

// The outer window rectangle corrected to the aspect ratio while an edge is
// dragged; left/top/right/bottom are the window's edges (right and bottom
// exclusive). An edge no int holds stays where it was dragged.
struct WindowEdges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const WindowEdges&, const WindowEdges&) = default;
};
WindowEdges KeepAspectWhileSizing(WindowEdges edges, SizingEdge edge, double aspect);

// Outer size of a framed window around a client area, and back.
inline QSize OuterSize(QSize client)
{
    return client + QSize(kFrameWidth, kFrameHeight);
}
inline QSize ClientSize(QSize outer)
{
    return outer - QSize(kFrameWidth, kFrameHeight);
}

} // namespace orbisk
