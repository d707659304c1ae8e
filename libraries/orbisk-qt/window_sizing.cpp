#include "orbisk-qt/window_sizing.h"

namespace orbisk {

QSize FixedAspectVideoSize(QSize requested, double aspect, bool framed)
{
    if (!(aspect > 0))
        return requested;
    const int b = framed ? kFrameWidth : 0;
    const int c = framed ? kFrameHeight : 0;
    const int widthForHeight = static_cast<int>((requested.height() - c) * aspect + b);
    if (requested.width() < widthForHeight)
        return {requested.width(), static_cast<int>((requested.width() - b) / aspect + c)};
    return {widthForHeight, requested.height()};
}

int FixedAspectImageWidth(int height, double aspect)
{
    return static_cast<int>(aspect * (height - kFrameHeight) + kFrameWidth);
}

WindowEdges KeepAspectWhileSizing(WindowEdges e, SizingEdge edge, double a)
{
    if (!(a > 0))
        return e;
    const double w = e.right - e.left - kFrameWidth;
    const double h = e.bottom - e.top - kFrameHeight;
    const bool wider = h > 0 && a < w / h;
    auto heightFromWidth = [&] { return static_cast<int>(w / a); };
    auto widthFromHeight = [&] { return static_cast<int>(h * a); };
    switch (edge) {
    case SizingEdge::Left:
    case SizingEdge::Right:
        e.bottom = heightFromWidth() + e.top + kFrameHeight;
        break;
    case SizingEdge::Top:
    case SizingEdge::Bottom:
        e.right = widthFromHeight() + e.left + kFrameWidth;
        break;
    case SizingEdge::TopLeft:
        if (wider)
            e.top = e.bottom - heightFromWidth() - kFrameHeight;
        else
            e.left = e.right - widthFromHeight() - kFrameWidth;
        break;
    case SizingEdge::TopRight:
        if (wider)
            e.top = e.bottom - heightFromWidth() - kFrameHeight;
        else
            e.right = widthFromHeight() + e.left + kFrameWidth;
        break;
    case SizingEdge::BottomLeft:
        if (wider)
            e.bottom = heightFromWidth() + e.top + kFrameHeight;
        else
            e.left = e.right - widthFromHeight() - kFrameWidth;
        break;
    case SizingEdge::BottomRight:
        if (wider)
            e.bottom = heightFromWidth() + e.top + kFrameHeight;
        else
            e.right = widthFromHeight() + e.left + kFrameWidth;
        break;
    }
    return e;
}

} // namespace orbisk
