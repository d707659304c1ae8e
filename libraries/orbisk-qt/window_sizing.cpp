/*
 * Works out window sizes and edges that give the picture inside the frame a fixed aspect (width /
 * height). The frame's width and height are taken off before the aspect is applied and added back
 * afterwards. Sums are done in double and converted at the end, so a result that no int holds is
 * noticed instead of wrapping round.
 */
#include "orbisk-qt/window_sizing.h"

#include "platform/checked_integer.h"

namespace orbisk {

namespace {

// `edge` = `from` + `sign` × (the whole of `length` + `frame`), left as it is
// where no int holds it.
void MoveEdge(int& edge, int from, int sign, double length, int frame)
{
    const std::optional<int> whole = CheckedInteger<int>(length);
    if (!whole)
        return;
    if (const std::optional<int> moved =
            CheckedInteger<int>(from + sign * (static_cast<double>(*whole) + frame)))
        edge = *moved;
}

} // namespace

QSize FixedAspectVideoSize(QSize requested, double aspect, bool framed)
{
    // Written this way round so that a NaN aspect is turned away too.
    if (!(aspect > 0))
        return requested;
    const int b = framed ? kFrameWidth : 0;
    const int c = framed ? kFrameHeight : 0;
    // A stored placement whose corrected side no int holds keeps the size it asked for.
    const std::optional<int> widthForHeight =
        CheckedInteger<int>((static_cast<double>(requested.height()) - c) * aspect + b);
    if (!widthForHeight)
        return requested;
    // The side that is too long shrinks, so the result stays within the request: unframed at
    // aspect 2, 800x500 becomes 800x400.
    if (requested.width() < *widthForHeight) {
        const std::optional<int> heightForWidth =
            CheckedInteger<int>((static_cast<double>(requested.width()) - b) / aspect + c);
        return heightForWidth ? QSize(requested.width(), *heightForWidth) : requested;
    }
    return {*widthForHeight, requested.height()};
}

std::optional<int> FixedAspectImageWidth(int height, double aspect)
{
    // Both the height given and the width returned include the frame.
    return CheckedInteger<int>(aspect * (static_cast<double>(height) - kFrameHeight) + kFrameWidth);
}

WindowEdges KeepAspectWhileSizing(WindowEdges e, SizingEdge edge, double a)
{
    if (!(a > 0))
        return e;
    const double w = e.right - e.left - kFrameWidth;
    const double h = e.bottom - e.top - kFrameHeight;
    // At a corner the picture grows to reach the aspect: at 2, 900x300 is wider and becomes
    // 900x450, while 500x300 becomes 600x300. The test of `h` keeps the division from meeting
    // zero.
    const bool wider = h > 0 && a < w / h;
    const auto bottomFollows = [&] { MoveEdge(e.bottom, e.top, 1, w / a, kFrameHeight); };
    const auto topFollows = [&] { MoveEdge(e.top, e.bottom, -1, w / a, kFrameHeight); };
    const auto rightFollows = [&] { MoveEdge(e.right, e.left, 1, h * a, kFrameWidth); };
    const auto leftFollows = [&] { MoveEdge(e.left, e.right, -1, h * a, kFrameWidth); };
    switch (edge) {
    case SizingEdge::Left:
    case SizingEdge::Right:
        bottomFollows();
        break;
    case SizingEdge::Top:
    case SizingEdge::Bottom:
        rightFollows();
        break;
    // A corner moves one of its own two edges, so the opposite corner stays where it is.
    case SizingEdge::TopLeft:
        wider ? topFollows() : leftFollows();
        break;
    case SizingEdge::TopRight:
        wider ? topFollows() : rightFollows();
        break;
    case SizingEdge::BottomLeft:
        wider ? bottomFollows() : leftFollows();
        break;
    case SizingEdge::BottomRight:
        wider ? bottomFollows() : rightFollows();
        break;
    }
    return e;
}

} // namespace orbisk
