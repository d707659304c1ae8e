/*
 * Checks picking, status texts and edits of a structure through a view at zoom 2, so that a click
 * at (100, 60) means image pixel (50, 30). The fixture attaches one settings object to the
 * structure, and tests switch mode or zoom by changing that object in place. Factors written as 2
 * * n in the calls turn an image pixel n into the view pixel that hits it. TrackingData is used
 * beside it for the case in which positions are image pixels already.
 */
#include "review/object_data.h"

#include "display/image_view_settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace review {
namespace {

ZPoint Point(uint32_t id, float x, float y, double value = 2)
{
    ZPoint p;
    p.m_Id = id;
    p.m_X = x;
    p.m_Y = y;
    p.m_Value = value;
    return p;
}

class ObjectDataEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A zoom other than 1 makes a forgotten division show up in the expected numbers.
        m_Settings.m_ZoomX = m_Settings.m_ZoomY = 2;
        m_Structure.m_Settings = &m_Settings;
    }

    // A 20 x 20 cell (points 1 to 4) with its lines; a triangle (5, 6, 7) further right.
    void AddCells()
    {
        for (const ZPoint& p : {Point(1, 0, 0), Point(2, 0, 20), Point(3, 20, 20), Point(4, 20, 0),
                                Point(5, 100, 0), Point(6, 100, 30), Point(7, 130, 0)})
            m_Structure.m_Points[p.m_Id] = p;
        m_Structure.m_Polygons[1].m_Id = 1;
        m_Structure.m_Polygons[1].m_Corners = {1, 2, 3, 4};
        m_Structure.m_Polygons[2].m_Id = 2;
        m_Structure.m_Polygons[2].m_Corners = {5, 6, 7};
        // Only points and polygons are filled in above; this call derives the lines and centroids
        // that the line and polygon searches need.
        m_Structure.UpdateGeometry();
    }

    orbisk::CImageViewSettings m_Settings;
    objectdata m_Structure;
};

TEST_F(ObjectDataEditingTest, AddedPointsTakeTheClickDividedByTheZoom)
{
    m_Structure.AddPointAt(100, 60);
    const ZPoint& p = m_Structure.m_Points.at(1);
    EXPECT_EQ(p.m_X, 50);
    EXPECT_EQ(p.m_Y, 30);
    EXPECT_EQ(p.m_Value, 3.0);
    EXPECT_EQ(p.m_Home, 1);
    m_Structure.AddPointAt(101, 61); // truncated to whole image pixels
    EXPECT_EQ(m_Structure.m_Points.at(2).m_X, 50);

    // The analysis program's structure takes image pixels.
    TrackingData tracking;
    tracking.m_Settings = &m_Settings;
    tracking.AddPointAt(100, 60);
    EXPECT_EQ(tracking.m_Points.at(1).m_X, 100);
    EXPECT_EQ(tracking.m_Points.at(1).m_Y, 60);
}

TEST_F(ObjectDataEditingTest, NothingToFind)
{
    double distance = 0;
    // An id of 0 and the untouched distance together mean that nothing was found.
    EXPECT_EQ(m_Structure.FindNearestPoint(5, 5, distance), 0u);
    EXPECT_EQ(distance, 9999999999.0);
    EXPECT_EQ(m_Structure.FindNearestLine(5, 5, distance), 0u);
    EXPECT_EQ(m_Structure.FindNearestPolygon(5, 5, distance), 0u);
    EXPECT_EQ(distance, 9999999999.0);
    EXPECT_EQ(m_Structure.GetStatusText(5, 5), "");
    EXPECT_TRUE(m_Structure.PickPointAt(5, 5).empty());
    m_Structure.ToggleAt(5, 5);
    m_Structure.DeletePointAt(5, 5);
    // Without settings the status text is empty, and the missing object must not be dereferenced.
    m_Structure.m_Settings = nullptr;
    EXPECT_EQ(m_Structure.GetStatusText(5, 5), "");
}

TEST_F(ObjectDataEditingTest, PickingPointsAndTheirStatus)
{
    m_Structure.m_Points[7] = Point(7, 10, 30);
    m_Structure.m_Points[5] = Point(5, 10, 20);
    m_Structure.m_Points[6] = Point(6, 20, 20);
    double distance = 0;
    // (30, 40) / 2 is (15, 20): points 5 and 6 lie 5 away; the lower id wins.
    EXPECT_EQ(m_Structure.FindNearestPoint(30, 40, distance), 5u);
    EXPECT_FLOAT_EQ(distance, 5);
    // The view position is image pixel (11, 21), about 1.4 from point 5.
    EXPECT_EQ(m_Structure.GetStatusText(22, 42), "Vertex 5  (10.0,20.0)  value = 2.000000");
    EXPECT_EQ(m_Structure.PickPointAt(22, 42), std::vector<uint32_t>{5});
    // The reach is the vertex radius + 4, in image pixels: 6 is in, 7 is out.
    EXPECT_EQ(m_Structure.PickPointAt(8, 40), std::vector<uint32_t>{5});
    EXPECT_TRUE(m_Structure.PickPointAt(6, 40).empty());
    // The rectangle is (5, 15) to (15, 30) in image pixels. Point 7 lies on its bottom edge and
    // counts; point 6 at x = 20 is outside.
    EXPECT_EQ(m_Structure.PickPointsInRect(10, 30, 30, 60), (std::vector<uint32_t>{5, 7}));

    // In polygon mode the point edits below must leave the number of points and their selection
    // alone.
    m_Settings.m_EditMode = 2;
    EXPECT_TRUE(m_Structure.PickPointAt(22, 42).empty());
    m_Structure.ToggleAt(22, 42);
    m_Structure.ToggleInRect(0, 0, 100, 100);
    m_Structure.AddPointAt(0, 0);
    m_Structure.DeletePointAt(22, 42);
    EXPECT_EQ(m_Structure.m_Points.size(), 3u);
    for (const auto& [id, p] : m_Structure.m_Points)
        EXPECT_EQ(p.m_Selected, 0) << id;
}

TEST_F(ObjectDataEditingTest, PolygonTexts)
{
    AddCells();
    m_Settings.m_EditMode = 2;
    EXPECT_EQ(m_Structure.GetStatusText(20, 20), "Polygon 1  (1,2,3,4)");
    // Polygons are found by their centroid, here ((100 + 100 + 130) / 3, 30 / 3) = (110, 10).
    EXPECT_EQ(m_Structure.GetPolygonText(2 * 110, 2 * 10), "Polygon 2  (5,6,7)");
    m_Structure.m_Polygons[2].m_Corners = {5, 6, 7, 5, 6};
    // The repeated corners shift the centroid to (530 / 5, 60 / 5) = (106, 12), which must be
    // recomputed before the search. Five corners are too many for the text to list them.
    m_Structure.UpdateCentroids();
    EXPECT_EQ(m_Structure.GetPolygonText(2 * 106, 2 * 12), "Polygon 2");
    EXPECT_EQ(m_Structure.GetPolygonText(2 * 60, 2 * 60), "");
}

TEST_F(ObjectDataEditingTest, LinesArePickedInLineModeAndNeverThroughDeletedPoints)
{
    AddCells();
    m_Settings.m_EditMode = 4;
    double distance = 0;
    const uint32_t id = m_Structure.FindNearestLine(2 * 3, 2 * 10, distance); // beside the 1-2 edge
    ASSERT_EQ(m_Structure.m_Lines.at(id).m_First, 1u);
    EXPECT_EQ(m_Structure.m_Lines.at(id).m_Second, 2u);
    EXPECT_FLOAT_EQ(distance, 3);
    m_Structure.ToggleAt(2 * 3, 2 * 10);
    EXPECT_EQ(m_Structure.m_Lines.at(id).m_Selected, 1);
    m_Structure.ToggleAt(2 * 10, 2 * 10); // 10 from every edge: too far
    EXPECT_EQ(m_Structure.m_Lines.at(id).m_Selected, 1);

    // Deleting points needs point mode again.
    m_Settings.m_EditMode = 1;
    m_Structure.DeletePointAt(0, 0);
    EXPECT_EQ(m_Structure.m_Polygons.count(1), 0u); // the cell went with its corner
    EXPECT_EQ(m_Structure.m_Polygons.count(2), 1u);
    // A polygon of n corners yields n - 1 lines, so the cell gave 3 and the triangle 2.
    EXPECT_EQ(m_Structure.m_Lines.size(), 5u); // its lines stay
    EXPECT_NE(m_Structure.FindNearestLine(2 * 3, 2 * 10, distance), id);
}

TEST_F(ObjectDataEditingTest, SelectingMovingAndDeleting)
{
    AddCells();
    m_Structure.ToggleInRect(0, 0, 2 * 20, 2 * 10); // points 1 and 4
    std::vector<uint32_t> selected;
    m_Structure.GetSelectedPointIds(selected);
    EXPECT_EQ(selected, (std::vector<uint32_t>{1, 4}));
    // Image pixel (20, 1) is 1 away from point 4, which was selected and is now cleared.
    m_Structure.ToggleAt(2 * 20, 2);
    // The vector still holds 1 and 4 from before, so this also shows that the call replaces its
    // contents.
    m_Structure.GetSelectedPointIds(selected);
    EXPECT_EQ(selected, std::vector<uint32_t>{1});

    // One view pixel at 200 % still moves the selection one image pixel.
    m_Structure.MoveSelectedPoints(1, -1);
    EXPECT_EQ(m_Structure.m_Points.at(1).m_X, 1);
    EXPECT_EQ(m_Structure.m_Points.at(1).m_Y, -1);
    // 6 view pixels are 3 image pixels, which takes x from 1 to 4.
    m_Structure.MoveSelectedPoints(6, 0);
    EXPECT_EQ(m_Structure.m_Points.at(1).m_X, 4);
    EXPECT_EQ(m_Structure.m_Polygons.at(1).m_CentroidX, 11); // (4 + 0 + 20 + 20) / 4

    m_Structure.MovePointAt(2 * 20, 2 * 20, 2 * 20 + 5, 2 * 20); // point 3 by half a view step
    EXPECT_FLOAT_EQ(m_Structure.m_Points.at(3).m_X, 22.5f);

    m_Structure.DeleteSelectedPoints();
    EXPECT_EQ(m_Structure.m_Points.count(1), 0u);
    EXPECT_EQ(m_Structure.m_Polygons.count(1), 0u);
    // The rectangle covers the triangle's points 5, 6 and 7, leaving 2, 3 and 4 of the cell.
    m_Structure.DeletePointsInRect(2 * 90, 0, 2 * 140, 2 * 40);
    EXPECT_EQ(m_Structure.m_Points.size(), 3u);
    EXPECT_TRUE(m_Structure.m_Polygons.empty());
}

TEST_F(ObjectDataEditingTest, WhereNoIntHoldsTheImagePixelNothingIsAddedPickedOrMoved)
{
    AddCells();
    m_Structure.ToggleInRect(0, 0, 2 * 20, 2 * 10);   // points 1 and 4
    m_Settings.m_ZoomX = m_Settings.m_ZoomY = 1e-300; // a typed zoom of 1e-298 %
    m_Structure.AddPointAt(100, 60);
    EXPECT_EQ(m_Structure.m_Points.size(), 7u);
    double distance = 0;
    // 3 / 1e-300 is about 3e300, far beyond an int, so the search ends before it looks at a line.
    EXPECT_EQ(m_Structure.FindNearestLine(3, 3, distance), 0u);
    EXPECT_EQ(m_Structure.FindNearestPolygon(3, 3, distance), 0u);
    EXPECT_EQ(distance, 9999999999.0);
    EXPECT_TRUE(m_Structure.PickPointsInRect(0, 0, 50, 50).empty());
    m_Structure.MoveSelectedPoints(1, -1);
    // 0 divided by any zoom is still 0, so the point is found; it is the shift of 5 / 1e-300 that
    // gets refused.
    m_Structure.MovePointAt(0, 0, 5, 0); // point 1 lies under the view's origin
    EXPECT_EQ(m_Structure.m_Points.at(1).m_X, 0);
    EXPECT_EQ(m_Structure.m_Points.at(1).m_Y, 0);
    EXPECT_EQ(m_Structure.m_Points.at(4).m_X, 20);

    // A point moved out beyond an int lies in no rectangle.
    TrackingData tracking;
    tracking.m_Settings = &m_Settings;
    // -3e9 is below the smallest int, about -2.1e9. Clamping it to that value would put the point
    // on the rectangle's left edge and delete it.
    tracking.m_Points[1] = Point(1, -3e9f, 5);
    tracking.m_Points[2] = Point(2, 5, 5);
    tracking.DeletePointsInRect(std::numeric_limits<int>::min(), 0, 10, 10);
    EXPECT_EQ(tracking.m_Points.count(1), 1u);
    EXPECT_EQ(tracking.m_Points.count(2), 0u);
}

} // namespace
} // namespace review
