/*
 * Checks both path calculations on small maps where point 1's x is the image index, so a path's x
 * values name the images visited and their order. Point 2 is in no tracked image but starts with a
 * path of its own, which separates the two calculations: the walk clears it, the single reference
 * leaves it alone.
 */
#include "review/calc_displacements.h"

#include <gtest/gtest.h>

namespace review {
namespace {

// Point 1 sits at x = image index in the structure of each tracked image.
TrackedStructureMap Tracked(const std::vector<int>& images)
{
    TrackedStructureMap map;
    for (int index : images) {
        ZPoint& p = map[index].m_Points[1];
        p.m_Id = 1;
        p.m_X = static_cast<float>(index);
        p.m_Y = static_cast<float>(10 * index);
    }
    return map;
}

objectdata Current()
{
    objectdata s;
    // The id is set as well as the key, because the walk looks points up by m_Id while
    // CalcFromReference goes by the map key.
    s.m_Points[1].m_Id = 1;
    s.m_Points[2].m_Id = 2; // tracked nowhere
    s.m_Points[2].m_PathX = {7};
    return s;
}

TEST(CalcDisplacements, PathsWalkFromTheReferenceTowardsTheCurrentImage)
{
    const TrackedStructureMap map = Tracked({0, 2, 3, 5});
    struct Case
    {
        int a;
        int b;
        std::vector<double> path;
    };
    const Case cases[] = {
        {0, 5, {0, 2, 3}}, {5, 0, {5, 3, 2}}, {5, 1, {5, 3, 2, 0}}, // 1 is no key: backwards to the start
        {2, 4, {2, 3, 5}},                                          // 4 is no key: on to the end
        {1, 5, {}},                                                 // no reference structure
        {3, 3, {}},
    };
    for (const Case& test : cases) {
        objectdata current = Current();
        EXPECT_EQ(CCalcDisplacements().CalcPointPaths(map, test.a, test.b, current), 1);
        EXPECT_EQ(current.m_Points.at(1).m_PathX, test.path) << test.a << " -> " << test.b;
        // Each y is ten times its x, so the expected y path follows from the x path, and a
        // position mixed from two images would fail.
        std::vector<double> y;
        for (double x : test.path)
            y.push_back(10 * x);
        EXPECT_EQ(current.m_Points.at(1).m_PathY, y);
        EXPECT_TRUE(current.m_Points.at(2).m_PathX.empty());
    }
    EXPECT_EQ(map.size(), 4u);
}

TEST(CalcDisplacements, FromReferenceGivesTheReferencePositionAlone)
{
    objectdata current = Current();
    // Three old entries show that the reference position replaces the path and is not appended to
    // it.
    current.m_Points.at(1).m_PathX = {1, 2, 3};
    EXPECT_EQ(CCalcDisplacements().CalcFromReference(Tracked({4}).at(4), current), 1);
    EXPECT_EQ(current.m_Points.at(1).m_PathX, std::vector<double>{4});
    EXPECT_EQ(current.m_Points.at(1).m_PathY, std::vector<double>{40});
    EXPECT_EQ(current.m_Points.at(2).m_PathX, std::vector<double>{7}); // no counterpart: kept
}

} // namespace
} // namespace review
