/*
 * Draws small structures into a black 200 x 200 image and checks single pixels against the colours
 * in the settings. The fixture owns image, settings and structure, and SetUp links the settings to
 * the structure, so a test changes m_Settings and the next drawing call sees it. Exact pixels are
 * tested on lines and fills, and a small box is searched where the outline of a circle or the
 * shape of a letter decides which pixel is hit. Several checks rely on default settings, such as a
 * zoom of 1.
 */
#include "review/ui/structure_drawing.h"

#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "review/strain_overlay.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace review {
namespace {

ZPoint Point(uint32_t id, float x, float y)
{
    ZPoint p;
    p.m_Id = id;
    p.m_X = x;
    p.m_Y = y;
    return p;
}

class StructureDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Image.fill(Qt::black);
        // The structure holds a plain pointer to the fixture's settings, which is how the drawing
        // functions find them.
        m_Structure.m_Settings = &m_Settings;
    }

    QColor At(int x, int y) const { return m_Image.pixelColor(x, y); }
    static QColor Colour(int colourRef) { return orbisk::ToQColor(static_cast<orbisk::ColorRef>(colourRef)); }
    // Whether any pixel of the box around (x, y) has the colour.
    bool AnyNear(int x, int y, int reach, const QColor& colour) const
    {
        for (int j = y - reach; j <= y + reach; ++j)
            for (int i = x - reach; i <= x + reach; ++i)
                if (m_Image.valid(i, j) && At(i, j) == colour)
                    return true;
        return false;
    }

    // A 40 x 40 cell with corners 1 to 4, centroid (40, 40).
    void AddCell()
    {
        // The corners go round the cell, so consecutive ids are joined by sides and not by
        // diagonals.
        for (const ZPoint& p : {Point(1, 20, 20), Point(2, 20, 60), Point(3, 60, 60), Point(4, 60, 20)})
            m_Structure.m_Points[p.m_Id] = p;
        m_Structure.m_Polygons[1].m_Id = 1;
        m_Structure.m_Polygons[1].m_Corners = {1, 2, 3, 4};
        // Has to follow the points and corners, from which the centroid is worked out.
        m_Structure.UpdateCentroids();
    }

    QImage m_Image{200, 200, QImage::Format_RGB32};
    orbisk::CImageViewSettings m_Settings;
    objectdata m_Structure;
};

TEST_F(StructureDrawingTest, WithoutSettingsNothingIsDrawn)
{
    AddCell();
    // Only the link is cut; m_Settings itself stays usable for looking up the line colour below.
    m_Structure.m_Settings = nullptr;
    QPainter painter(&m_Image);
    EXPECT_EQ(DrawPolygonEdges(painter, m_Structure), 0);
    EXPECT_EQ(DrawVertices(painter, m_Structure), 0);
    EXPECT_EQ(DrawPointIds(painter, m_Structure), 0);
    EXPECT_EQ(DrawPolygonIds(painter, m_Structure), 0);
    EXPECT_EQ(DrawDisplacements(painter, m_Structure), 0);
    EXPECT_EQ(DrawPolygonData(painter, m_Structure), 0);
    EXPECT_EQ(DrawRectangle(painter, m_Structure, 0, 0, 50, 50, 2), 0);
    EXPECT_EQ(DrawSegment(painter, m_Structure, 0, 0, 50, 50, 0xFFFFFF, 2), 0);
    painter.end();
    EXPECT_FALSE(AnyNear(100, 100, 100, Qt::white));
    // The box covers 10 to 70 in both directions, and so the whole cell.
    EXPECT_FALSE(AnyNear(40, 40, 30, Colour(m_Settings.m_LineColor)));
}

// With settings but no points or polygons the answer is 1, which sets an empty structure apart
// from missing settings.
TEST_F(StructureDrawingTest, AnEmptyStructureDrawsNothing)
{
    m_Settings.m_displayNodeIDs = m_Settings.m_displayPolygonIDs = true;
    QPainter painter(&m_Image);
    EXPECT_EQ(DrawPolygonEdges(painter, m_Structure), 1);
    EXPECT_EQ(DrawVertices(painter, m_Structure), 1);
    EXPECT_EQ(DrawPointIds(painter, m_Structure), 1);
    EXPECT_EQ(DrawPolygonIds(painter, m_Structure), 1);
    // Each overlay function returns early unless its own kind is set, so the kind changes between
    // the calls.
    m_Settings.m_OverlayKind = 1;
    EXPECT_EQ(DrawDisplacements(painter, m_Structure), 1);
    m_Settings.m_OverlayKind = 2;
    EXPECT_EQ(DrawPolygonData(painter, m_Structure), 1);
    painter.end();
    EXPECT_FALSE(AnyNear(100, 100, 100, Qt::white));
}

TEST_F(StructureDrawingTest, EdgesStopShortOfTheVertexCircles)
{
    AddCell();
    m_Structure.m_Points[3] = Point(3, 60, 60); // and one edge of length 0
    m_Structure.m_Polygons[2].m_Id = 2;
    // Both edges of this polygon lead from point 3 to itself, which would divide by a length of 0
    // if DrawEdge did not return first.
    m_Structure.m_Polygons[2].m_Corners = {3, 3};
    m_Structure.m_Points[2].m_Selected = 1;
    m_Settings.m_SelectedVertexColor = 0x0000FF;
    m_Settings.m_ZoomX = m_Settings.m_ZoomY = 2; // the cell spans 40..120
    QPainter painter(&m_Image);
    DrawPolygonEdges(painter, m_Structure);
    const QColor line = Colour(m_Settings.m_LineColor);
    EXPECT_EQ(At(80, 40), line);            // middle of the top edge
    // The edge starts at 40 + 3 = 43.
    EXPECT_EQ(At(44, 40), line);            // 4 pixels on: past the radius of 3
    EXPECT_FALSE(AnyNear(40, 40, 1, line)); // inside the circle
    DrawVertices(painter, m_Structure);
    painter.end();
    EXPECT_TRUE(AnyNear(40, 40, 4, Colour(m_Settings.m_VertexColor)));
    EXPECT_TRUE(AnyNear(40, 120, 4, Colour(0x0000FF))); // the selected point 2
    // Point 1 is not selected and must not take the selected colour.
    EXPECT_FALSE(AnyNear(40, 40, 4, Colour(0x0000FF)));
}

TEST_F(StructureDrawingTest, AFilledCellHasItsContourColourAtTheCentroid)
{
    AddCell();
    m_Settings.m_OverlayKind = 2;
    m_Settings.m_ContourAutoMinMax = false;
    // The factor is multiplied by 100, so strains of 0.015 and 0.01 give half-axes of 15 and 10
    // pixels.
    m_Settings.m_polyDataScaleFactor = 10;
    m_Structure.m_Polygons[1].m_Results[0] = 0.015; // 1.5 %
    m_Structure.m_Polygons[1].m_Results[1] = 0.01;
    // With the direction along x the ellipse is not turned, so its ends are at x = 55 and y = 50.
    m_Structure.m_Polygons[1].m_Results[4] = 1;
    QPainter painter(&m_Image);
    EXPECT_EQ(DrawPolygonData(painter, m_Structure), 1);
    painter.end();
    // The contour value is the strain in percent, hence 1.5. The next check fixes the colour
    // itself, so a change inside WavelengthToColour is noticed too.
    EXPECT_EQ(At(40, 40), orbisk::ToQColor(WavelengthToColour(1.5, m_Settings)));
    EXPECT_EQ(At(40, 40), QColor(255, 107, 0));
    // The ellipse: 15 by 10 pixels, in the strain line colour.
    EXPECT_TRUE(AnyNear(55, 40, 1, Qt::white));
    EXPECT_TRUE(AnyNear(40, 50, 1, Qt::white));

    // A quantity the overlay does not know: no contour.
    m_Image.fill(Qt::black);
    m_Settings.m_polyDataTextType = 9;
    m_Settings.m_polyDataShowCircles = false;
    // An image takes one active painter at a time, so the first has to be ended before this one
    // begins.
    QPainter again(&m_Image);
    DrawPolygonData(again, m_Structure);
    again.end();
    EXPECT_EQ(At(40, 40), QColor(Qt::black));
}

TEST_F(StructureDrawingTest, AutomaticContourRangeIsWrittenBack)
{
    AddCell();
    m_Settings.m_OverlayKind = 2;
    // The range comes from the structure's own extremes, in percent: 0.3 and 0.1 become 30 and 10.
    m_Structure.m_Maximum.m_Results[0] = 0.3;
    m_Structure.m_Minimum.m_Results[0] = 0.1;
    QPainter painter(&m_Image);
    DrawPolygonData(painter, m_Structure);
    EXPECT_DOUBLE_EQ(m_Settings.m_ContourValMax, 30);
    EXPECT_DOUBLE_EQ(m_Settings.m_ContourValMin, 10);
}

TEST_F(StructureDrawingTest, AnEllipseAlongYIsTurnedAndLaterDrawingIsNot)
{
    QPainter painter(&m_Image);
    // The direction (0, 1) is a quarter turn: the long half-axis of 30 ends at y = 70 and 130, the
    // short one of 8 at x = 92 and 108.
    EXPECT_EQ(DrawStrainEllipse(painter, m_Structure, 100, 100, 30, 8, 0, 1, 0xFFFFFF, 1), 1);
    EXPECT_TRUE(painter.transform().isIdentity());
    // Were the turn still in force, this line would stand upright at x = 100 - 80 = 20 and miss
    // the pixel checked at (150, 180).
    DrawSegment(painter, m_Structure, 10, 180, 190, 180, 0x00FF00, 1);
    painter.end();
    EXPECT_TRUE(AnyNear(100, 70, 1, Qt::white)); // the long axis runs along y
    EXPECT_TRUE(AnyNear(100, 130, 1, Qt::white));
    // An ellipse that was not turned would have its left end here.
    EXPECT_FALSE(AnyNear(70, 100, 3, Qt::white));
    EXPECT_TRUE(AnyNear(92, 100, 1, Qt::white)); // the short one along x
    EXPECT_EQ(At(150, 180), QColor(0, 255, 0));  // the segment stays horizontal
    EXPECT_EQ(At(150, 170), QColor(Qt::black));

    // A negative strain draws its size.
    m_Image.fill(Qt::black);
    QPainter again(&m_Image);
    DrawStrainEllipse(again, m_Structure, 100, 100, -30, 8, 1, 0, 0xFFFFFF, 1);
    again.end();
    EXPECT_TRUE(AnyNear(70, 100, 1, Qt::white));
}

TEST_F(StructureDrawingTest, FlowArrowsPointAlongTheDisplacement)
{
    ZPoint p = Point(1, 50, 50);
    p.m_PathX = {40};
    p.m_PathY = {50};
    m_Structure.m_Points[1] = p;
    m_Settings.m_OverlayKind = 1;
    m_Settings.m_displacementAsFlow = true;
    m_Settings.m_vectorScaleFactor = 2;
    QPainter painter(&m_Image);
    DrawDisplacements(painter, m_Structure);
    painter.end();
    const QColor head = Colour(m_Settings.m_ArrowHeadColour);
    // The arrow ends at 50 + (50 - 40) * 2 = 70, ahead of the point and away from where it came
    // from.
    EXPECT_EQ(At(70, 50), head); // P + (P - first) * 2
    EXPECT_EQ(At(60, 50), Colour(m_Settings.m_ArrowLineColour));
    EXPECT_FALSE(AnyNear(40, 50, 3, head));
}

TEST_F(StructureDrawingTest, AMarkAFactorFromTheSettingsPutsBeyondThePainterIsNotDrawn)
{
    // A flow arrow 1e12 times its displacement long: a wrapped end would draw
    // a line across the view.
    ZPoint p = Point(1, 50, 50);
    p.m_PathX = {60};
    p.m_PathY = {50};
    m_Structure.m_Points[1] = p;
    m_Settings.m_OverlayKind = 1;
    m_Settings.m_displacementAsFlow = true;
    // The end would be at 50 + (50 - 60) * 1e12, about -1e13, far below the least int.
    m_Settings.m_vectorScaleFactor = 1e12;
    QPainter painter(&m_Image);
    DrawDisplacements(painter, m_Structure);
    // A strain ellipse of such a size alike.
    EXPECT_EQ(DrawStrainEllipse(painter, m_Structure, 100, 100, 1e12, 8, 1, 0, 0xFFFFFF, 1), 1);
    painter.end();
    // Every pixel is checked, as a stray line could cross the view anywhere. ASSERT stops at the
    // first wrong pixel instead of reporting up to 40,000.
    for (int y = 0; y < m_Image.height(); ++y)
        for (int x = 0; x < m_Image.width(); ++x)
            ASSERT_EQ(At(x, y), QColor(Qt::black)) << x << "," << y;
}

TEST_F(StructureDrawingTest, PathsEndInAnArrowAtThePoint)
{
    ZPoint p = Point(1, 100, 60);
    // The path runs right along y = 20, and the arrow then goes down from (100, 20) to the point
    // at (100, 60).
    p.m_PathX = {20, 60, 100};
    p.m_PathY = {20, 20, 20};
    m_Structure.m_Points[1] = p;
    m_Structure.m_Points[2] = Point(2, 150, 100); // no path: a vertex alone
    m_Settings.m_OverlayKind = 1;
    // The vertex of point 2 can only come from the grid, as a point without a path has no vector.
    m_Settings.m_displacementShowGrid = true;
    QPainter painter(&m_Image);
    DrawDisplacements(painter, m_Structure);
    DrawRectangle(painter, m_Structure, 150, 150, 190, 190, 1);
    painter.end();
    const QColor line = Colour(m_Settings.m_ArrowLineColour);
    EXPECT_EQ(At(40, 20), line);
    EXPECT_EQ(At(100, 40), line);
    EXPECT_EQ(At(100, 60), Colour(m_Settings.m_ArrowHeadColour));
    EXPECT_TRUE(AnyNear(150, 100, 4, Colour(m_Settings.m_VertexColor))); // the grid underneath
    EXPECT_EQ(At(170, 150), Colour(m_Settings.m_RectangleColor));
    // The rectangle is an outline, so its middle stays black.
    EXPECT_EQ(At(170, 170), QColor(Qt::black));
}

// The rate kind is not set, so this test rests on the cross being the default.
TEST_F(StructureDrawingTest, PrincipalRatesAreCrossesColouredBySign)
{
    ZPoint p = Point(1, 60, 100);
    p.m_Extra = {0.5, -0.2, 1, 0}; // rates 0.5 along x and -0.2 across
    m_Structure.m_Points[1] = p;
    ZPoint few = Point(2, 150, 40);
    few.m_Extra = {3, 3, 1}; // too few values for a cross: left out
    m_Structure.m_Points[2] = few;
    m_Settings.m_ShowPointRates = true;
    m_Settings.m_ShowVertices = false;
    QPainter painter(&m_Image);
    DrawPointRates(painter, m_Structure);
    painter.end();
    const QColor red(Qt::red), blue(Qt::blue), white(Qt::white);
    // A red line of half-length 7.5 along x, a blue one of half-length 3 along y, 5 wide.
    EXPECT_EQ(At(66, 100), red);
    EXPECT_EQ(At(54, 100), red);
    // The blue line is drawn second and covers the red one where they cross, which is why (60,
    // 102) is blue within the red line's width.
    EXPECT_EQ(At(60, 102), blue);
    EXPECT_EQ(At(60, 97), blue);
    EXPECT_EQ(At(60, 107), QColor(Qt::black));
    // Just before the first label, which starts at x = 60 + 7.5 + 5, rounded to 73.
    EXPECT_EQ(At(72, 100), QColor(Qt::black));
    // The labels start 5 pixels right of each line's end, in white.
    EXPECT_TRUE(AnyNear(80, 107, 6, white));
    EXPECT_TRUE(AnyNear(75, 110, 8, white));
    EXPECT_FALSE(AnyNear(150, 40, 20, white));

    // Hidden rates draw nothing.
    m_Image.fill(Qt::black);
    m_Settings.m_ShowPointRates = false;
    QPainter again(&m_Image);
    EXPECT_EQ(DrawPointRates(again, m_Structure), 1);
    again.end();
    EXPECT_EQ(At(66, 100), QColor(Qt::black));
}

TEST_F(StructureDrawingTest, QuadrilateralAndVectorRates)
{
    ZPoint p = Point(1, 100, 100);
    // The corners are (120, 110), (120, 90), (80, 90) and (80, 110).
    p.m_Extra = {20, 0, 0, 10}; // u = (20, 0), v = (0, 10)
    m_Structure.m_Points[1] = p;
    m_Settings.m_ShowPointRates = true;
    m_Settings.m_PointRateType = 0;
    m_Settings.m_PointRateLineColor = 0x00FF00;
    QPainter painter(&m_Image);
    DrawPointRates(painter, m_Structure);
    painter.end();
    const QColor green(Qt::green);
    EXPECT_EQ(At(120, 100), green); // the side through P + u
    EXPECT_EQ(At(80, 100), green);
    EXPECT_EQ(At(100, 110), green); // the side through P + v
    // Only the sides are drawn, so the point itself stays black.
    EXPECT_EQ(At(100, 100), QColor(Qt::black));

    // A vector runs from the point to the position its values give.
    m_Image.fill(Qt::black);
    m_Settings.m_PointRateType = 3;
    m_Structure.m_Points[1].m_Extra = {160, 100};
    QPainter vector(&m_Image);
    DrawPointRates(vector, m_Structure);
    vector.end();
    EXPECT_EQ(At(130, 100), green);
    // Behind the start: the line runs from x = 100 to 160 and not to both sides.
    EXPECT_EQ(At(90, 100), QColor(Qt::black));
}

} // namespace
} // namespace review
