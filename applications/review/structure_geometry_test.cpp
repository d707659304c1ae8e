#include "review/structure_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace review {
namespace {

ZPoint At(float x, float y)
{
    ZPoint p;
    p.m_X = x;
    p.m_Y = y;
    return p;
}

TEST(StructureGeometry, SegmentDistanceMeasuresToTheRoundedFootOrTheNearerEnd)
{
    const ZPoint a = At(0, 0), b = At(10, 0);
    const struct
    {
        int x, y;
        float distance;
    } cases[] = {
        {3, 4, 4.0f},   // the foot (3, 0)
        {13, 4, 5.0f},  // past B: to B
        {-3, -4, 5.0f}, // before A: to A
        {10, 0, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PointToSegmentDistance(c.x, c.y, a, b), c.distance) << c.x << "," << c.y;
    // The foot is rounded to whole pixels: (2.6, 0) becomes (3, 0).
    EXPECT_FLOAT_EQ(PointToSegmentDistance(3, 1, At(0.4f, 0), At(10.4f, 0)), std::hypot(3 - 3.4f, 1.0f));
    // A segment of no length is its one point.
    EXPECT_FLOAT_EQ(PointToSegmentDistance(3, 4, a, a), 5.0f);
}

TEST(StructureGeometry, PointAndCentreDistances)
{
    EXPECT_FLOAT_EQ(ZPointDistance(At(1, 1), At(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(ZPointDistanceTo(At(1, 1), 1.0f, -2.0f), 3.0f);
    ZPoly poly;
    poly.m_CentroidX = 10;
    poly.m_CentroidY = 20;
    EXPECT_DOUBLE_EQ(PixelDistance(poly, 13, 24), 5.0);
}

TEST(StructureGeometry, CyclicAtWrapsRoundTheVector)
{
    const std::vector<uint32_t> corners{1, 2, 4, 3};
    EXPECT_EQ(CyclicAt(corners, -1), 3u);
    EXPECT_EQ(CyclicAt(corners, 4), 1u);
    EXPECT_EQ(CyclicAt(corners, 2), 4u);
    EXPECT_EQ(CyclicAt(corners, -9), 3u);
    EXPECT_THROW(CyclicAt(std::vector<int>{}, 0), std::out_of_range);
}

} // namespace
} // namespace review
