/*
 * Checks the graph's value range for each choice of shown curves, the placing of samples in the
 * default rectangle, and the cases where time or value has no extent. Expected pixels can be
 * worked out by hand from the three shared samples and the default settings.
 */
#include "review/simple_graph.h"

#include "display/image_view_settings.h"

#include <gtest/gtest.h>

namespace review {
namespace {

// Force 1 over 0..10 and force 2 over -5..5, at times 2..4 s.
const std::vector<GraphSample> kSamples = {{0, 5, 2}, {10, -5, 3}, {5, 0, 4}};

TEST(SimpleGraph, TheValueRangeFollowsTheShownCurves)
{
    struct Case
    {
        bool showX;
        bool showY;
        double minimum;
        double maximum;
    };
    // Both curves together span the union of 0..10 and -5..5, which is -5..10. Showing neither
    // gives the same range as showing only the second.
    for (const Case& c : {Case{true, true, -5, 10}, Case{false, true, -5, 5}, Case{true, false, 0, 10},
                          Case{false, false, -5, 5}}) {
        orbisk::CImageViewSettings settings;
        settings.m_GraphShowX = c.showX;
        settings.m_GraphShowY = c.showY;
        CSimpleGraph graph;
        // The settings must be attached before SetData, which reads the curve flags to choose the
        // range.
        graph.m_Settings = &settings;
        graph.SetData(kSamples, 7);
        EXPECT_EQ(graph.ValueMinimum(), c.minimum) << c.showX << c.showY;
        EXPECT_EQ(graph.ValueMaximum(), c.maximum) << c.showX << c.showY;
    }
}

TEST(SimpleGraph, SamplesSpanTheGraphRectangle)
{
    orbisk::CImageViewSettings settings; // 400 x 100 at (400, 400)
    CSimpleGraph graph;
    graph.m_Settings = &settings;
    EXPECT_EQ(graph.GetMarkerIndex(), -1);
    graph.SetData(kSamples, 7);
    EXPECT_EQ(graph.FirstImageIndex(), 7);
    EXPECT_EQ(graph.FirstTime(), 2);
    EXPECT_EQ(graph.LastTime(), 4);
    ASSERT_EQ(graph.Points().size(), 3u);
    const GraphPoint& first = graph.Points()[0];
    const GraphPoint& middle = graph.Points()[1];
    const GraphPoint& last = graph.Points()[2];
    EXPECT_DOUBLE_EQ(first.x, 400);
    // Time 3 is halfway through 2..4, so x is 400 + 0.5 * 400.
    EXPECT_DOUBLE_EQ(middle.x, 600);
    EXPECT_DOUBLE_EQ(last.x, 800);
    // Range -5..10: force 10 at the top, -5 at the bottom.
    EXPECT_DOUBLE_EQ(middle.y1, 400);
    EXPECT_DOUBLE_EQ(middle.y2, 500);
    // Force 0 lies 5 above the minimum in a range of 15, so the point is a third of the height
    // above the bottom edge at 500.
    EXPECT_DOUBLE_EQ(first.y1, 500 - 5.0 / 15 * 100);
}

TEST(SimpleGraph, OneTimeOrOneValueDividesByNothing)
{
    orbisk::CImageViewSettings settings;
    CSimpleGraph graph;
    graph.m_Settings = &settings;
    // Two samples with equal times and equal forces make both the duration and the value extent 0,
    // so neither can be used as a divisor.
    graph.SetData({{3, 3, 1}, {3, 3, 1}}, 0);
    for (const GraphPoint& p : graph.Points()) {
        EXPECT_EQ(p.x, 400);  // the left edge
        EXPECT_EQ(p.y1, 450); // mid height
        EXPECT_EQ(p.y2, 450);
    }
    // An empty range of images leaves no graph of another range behind.
    graph.SetData({}, 4);
    EXPECT_TRUE(graph.Points().empty());
}

} // namespace
} // namespace review
