#include "orbisk-qt/window_sizing.h"

#include <gtest/gtest.h>

#include <limits>

namespace orbisk {
namespace {

TEST(WindowSizing, FixedAspectSizesAtCreation)
{
    struct Case
    {
        QSize requested;
        double aspect;
        bool framed;
        QSize size;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const Case cases[] = {
        {{640, 480}, 1.0, true, {454, 480}},       // 2048 x 2048 camera: 446 * 1 + 8
        {{640, 480}, 1.0, false, {480, 480}},      // child window: no frame
        {{300, 480}, 1.0, true, {300, 326}},       // too narrow: the height follows
        {{640, 480}, 4.0 / 3.0, true, {602, 480}}, // 1280 x 960
        {{640, 480}, 0.0, true, {640, 480}},       // no picture size yet
        // A stored placement or picture whose corrected side no int holds keeps its size.
        {{640, 480}, 1e10, true, {640, 480}},
        {{640, kMax}, 4.0 / 3.0, true, {640, kMax}},
        {{kMin, kMin}, 1.0, true, {kMin, kMin}},
        {{kMin, 480}, 1e-6, true, {kMin, 480}}, // the height for that width
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedAspectVideoSize(c.requested, c.aspect, c.framed), c.size) << c.requested.width();
    EXPECT_EQ(FixedAspectImageWidth(480, 1280.0 / 960.0), 602);
    EXPECT_EQ(FixedAspectImageWidth(kMax, 1280.0 / 960.0), std::nullopt);
    EXPECT_EQ(FixedAspectImageWidth(480, 1e10), std::nullopt);
}

TEST(WindowSizing, DraggedEdgesKeepTheAspect)
{
    // A 4:3 picture in a window dragged to 608 x 434 outer (600 x 400 client).
    const WindowEdges dragged{100, 50, 708, 484};
    struct Case
    {
        SizingEdge edge;
        WindowEdges result;
    };
    const Case cases[] = {
        {SizingEdge::Right, {100, 50, 708, 534}},       // height from width: 600 / (4/3) = 450
        {SizingEdge::Bottom, {100, 50, 641, 484}},      // width from height: 400 * 4/3 = 533
        {SizingEdge::TopLeft, {100, 0, 708, 484}},      // wider than 4:3: the top moves
        {SizingEdge::BottomRight, {100, 50, 708, 534}}, // ... or the bottom
        {SizingEdge::TopRight, {100, 0, 708, 484}},     {SizingEdge::BottomLeft, {100, 50, 708, 534}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepAspectWhileSizing(dragged, c.edge, 4.0 / 3.0), c.result) << static_cast<int>(c.edge);
    // Narrower than the picture: the corners move the side instead.
    const WindowEdges narrow{100, 50, 408, 484};
    EXPECT_EQ(KeepAspectWhileSizing(narrow, SizingEdge::TopLeft, 4.0 / 3.0),
              (WindowEdges{-133, 50, 408, 484}));
    EXPECT_EQ(KeepAspectWhileSizing(narrow, SizingEdge::BottomRight, 4.0 / 3.0),
              (WindowEdges{100, 50, 641, 484}));
    // A picture so narrow or wide that the following edge lies beyond an int:
    // the window stays as dragged.
    for (const SizingEdge edge : {SizingEdge::Right, SizingEdge::TopLeft, SizingEdge::BottomRight})
        EXPECT_EQ(KeepAspectWhileSizing(dragged, edge, 1e-10), dragged) << static_cast<int>(edge);
    for (const SizingEdge edge : {SizingEdge::Bottom, SizingEdge::BottomLeft, SizingEdge::TopRight})
        EXPECT_EQ(KeepAspectWhileSizing(dragged, edge, 1e10), dragged) << static_cast<int>(edge);
}

} // namespace
} // namespace orbisk
