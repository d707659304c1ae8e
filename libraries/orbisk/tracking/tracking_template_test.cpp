/*
 * Exercises rectangle and polygon templates and the search parameter's transform, mostly on small
 * images whose results can be worked out by hand. The rectangle cases go from the inside test and
 * corners to pixel extraction and candidate order; the polygon cases cover margins, emptiness and
 * edges. Shapes too large for an int are checked for both kinds, since their bounds must make the
 * row scan visit nothing.
 */
#include "tracking/polygon_template.h"
#include "tracking/search_param.h"
#include "tracking/speckle_fixture.h"
#include "tracking/tracking_template.h"

#include <gtest/gtest.h>

#include <limits>

namespace orbisk {
namespace {

TEST(CTemplate, DefaultIsTwentyUnitsSquareAroundTheOrigin)
{
    const CTemplate t;
    const ShapeBounds b = t.GetBounds();
    EXPECT_EQ(b.left, -10);
    EXPECT_EQ(b.right, 10);
    EXPECT_EQ(b.top, -10);
    EXPECT_EQ(b.bottom, 10);
    // The corner solves to a = b = 1, the last values still inside; the point just past the edge
    // below gives a slightly above 1.
    EXPECT_TRUE(t.Contains(10, 10));
    EXPECT_TRUE(t.Contains(-10, -10));
    EXPECT_FALSE(t.Contains(10.0001, 0));
}

// The first corner is now (4,-10), so the point (4,10) solves to a = 1, b = 0. The inside test
// must not rely on the first axis being horizontal.
TEST(CTemplate, TurnedByNinetyDegreesIsStillTheClosedRectangle)
{
    CTemplate t;
    t.axis1 = {0, 10}; // vertical first axis
    t.axis2 = {-4, 0};
    EXPECT_TRUE(t.Contains(4, 10));
    EXPECT_TRUE(t.Contains(-4, -10));
    EXPECT_TRUE(t.Contains(0, 0));
    EXPECT_FALSE(t.Contains(4.0001, 0));
    EXPECT_FALSE(t.Contains(0, 10.0001));
}

// The zero first axis makes the determinant 0, so Contains takes its segment branch. The diagonal
// is (0,6): the point (5,2) gives t = -0.5, exactly the end, while (5,8.5) gives about 0.58 and
// falls outside.
TEST(CTemplate, OnePixelWideTemplateIsALine)
{
    CTemplate t;
    t.centre = {5, 5};
    t.axis1 = {0, 0};
    t.axis2 = {0, 3};
    EXPECT_TRUE(t.Contains(5, 2));
    EXPECT_TRUE(t.Contains(5, 8));
    EXPECT_FALSE(t.Contains(5, 8.5));
    EXPECT_FALSE(t.Contains(5.5, 5));
}

// The corners run round the outline, so neighbours in the array share an edge and entries two
// apart are diagonal.
TEST(CTemplate, CornersInOrder)
{
    CTemplate t;
    t.centre = {1, 2};
    t.axis1 = {3, 0};
    t.axis2 = {0, 4};
    const auto c = t.GetCorners();
    EXPECT_EQ(c[0], Eigen::Vector2d(-2, -2));
    EXPECT_EQ(c[1], Eigen::Vector2d(4, -2));
    EXPECT_EQ(c[2], Eigen::Vector2d(4, 6));
    EXPECT_EQ(c[3], Eigen::Vector2d(-2, 6));
}

TEST(CTemplate, ExtractsPixelsAndRoundedMean)
{
    std::vector<uint8_t> pixels(20 * 20);
    for (int i = 0; i < 400; ++i)
        pixels[i] = static_cast<uint8_t>(i % 20); // value = column
    const auto image = testing::View(pixels, 20, 20);
    CTemplate t;
    t.centre = {10, 10};
    t.axis1 = {1, 0};
    t.axis2 = {0, 1};
    std::vector<CfPixel> out;
    // The closed square from 9 to 11 holds 3 by 3 pixels with column values 9, 10 and 11, hence
    // nine samples with mean 10.
    const int mean = t.ExtractPixels(image, out, 1);
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(mean, 10);
    EXPECT_EQ(out.front().x, 9);
    EXPECT_EQ(out.front().y, 9);
    EXPECT_EQ(out.front().value, 9);
    EXPECT_TRUE(out.front().valid);
    // Step 2 leaves columns and rows 9 and 11: four samples, still with mean 10. The output vector
    // is refilled, not appended to.
    EXPECT_EQ(t.ExtractPixels(image, out, 2), 10);
    EXPECT_EQ(out.size(), 4u);
}

// Zero axes shrink the template to its centre, so the mean is one reduced sample: 0xFFC0 shifted
// right by six bits is 0x3FF.
TEST(CTemplate, SixteenBitSamplesAreReducedToTenBits)
{
    std::vector<uint16_t> pixels(9, 0xFFC0);
    const auto image = TrackingImage::Wrap16(pixels.data(), 3, 3, 16, LinearMapping{});
    CTemplate t;
    t.centre = {1, 1};
    t.axis1 = {0, 0};
    t.axis2 = {0, 0};
    std::vector<CfPixel> out;
    EXPECT_EQ(t.ExtractPixels(image, out, 1), 0x3FF);
}

TEST(CTemplate, RoundingNeverReadsPastTheLastColumnOrRow)
{
    // 1.5 image units per pixel: x = 14.5 rounds to pixel column 10 of a 10-wide image.
    const std::vector<uint8_t> pixels(10 * 10, 50);
    const auto image = TrackingImage::Wrap8(pixels.data(), 10, 10, LinearMapping{1.5, 1.5, 0, 0});
    CTemplate t;
    // The square runs from 1 to 15 image units, while the last pixel column lies at 9 * 1.5 =
    // 13.5.
    t.centre = {8, 8};
    t.axis1 = {7, 0};
    t.axis2 = {0, 7};
    std::vector<CfPixel> out;
    EXPECT_EQ(t.ExtractPixels(image, out, 1), 50);
    ASSERT_FALSE(out.empty());
    for (const CfPixel& p : out) {
        // Output positions are in image units, so dividing by 1.5 gives the pixel column back.
        EXPECT_LT(p.x / 1.5, 10);
        EXPECT_LT(p.y / 1.5, 10);
    }
}

TEST(CTemplate, TemplateOutsideTheImageHasNoPixels)
{
    const std::vector<uint8_t> pixels(100, 1);
    CTemplate t;
    // With the default half axes the template covers 90 to 110, well clear of the 10 by 10 image.
    t.centre = {100, 100};
    std::vector<CfPixel> out;
    t.ExtractPixels(testing::View(pixels, 10, 10), out, 1);
    EXPECT_TRUE(out.empty());
}

TEST(CTemplate, NearestFirstOrdersByEllipticDistanceKeepingScanOrderOnTies)
{
    const std::vector<uint8_t> pixels(50 * 50, 1);
    CTemplate region;
    region.centre = {20, 20};
    region.axis1 = {2, 0};
    region.axis2 = {0, 1};
    std::vector<CnPixelLoc> scan;
    region.GetCandidatePositions(testing::View(pixels, 50, 50), scan, 1, false);
    // The region spans x 18 to 22 and y 19 to 21, five by three positions, listed row by row from
    // the top left.
    ASSERT_EQ(scan.size(), 15u);
    EXPECT_EQ(scan.front(), (CnPixelLoc{18, 19}));
    std::vector<CnPixelLoc> near;
    region.GetCandidatePositions(testing::View(pixels, 50, 50), near, 1, true);
    ASSERT_EQ(near.size(), 15u);
    EXPECT_EQ(near[0], (CnPixelLoc{20, 20}));
    // (19,20) and (21,20) are half an axis away; four positions a whole one,
    // which keep their scan order: (20,19) comes first from the row above.
    EXPECT_EQ(near[1], (CnPixelLoc{19, 20}));
    EXPECT_EQ(near[2], (CnPixelLoc{21, 20}));
    EXPECT_EQ(near[3], (CnPixelLoc{20, 19}));
    EXPECT_EQ(near[4], (CnPixelLoc{18, 20}));
}

TEST(CPolygonTemplate, BuildGrowsAndShrinksAlongTheDiagonals)
{
    const PointList2 square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Each vertex moves by the margin along its diagonal, so a margin of 2 shifts both coordinates
    // by 2 / sqrt(2), about 1.414. A positive margin moves vertex 0 to about (-1.414, -1.414), a
    // negative one moves it inwards; the centroid stays at (5,5).
    const double d = 2.0 / std::sqrt(2.0);
    struct Case
    {
        double margin;
        double expectedX;
    } cases[] = {{2, -d}, {-2, d}};
    for (const Case& c : cases) {
        CPolygonTemplate polygon;
        polygon.Build(square, c.margin);
        EXPECT_EQ(polygon.centroid, Eigen::Vector2d(5, 5));
        ASSERT_EQ(polygon.vertices.size(), 4u);
        EXPECT_NEAR(polygon.vertices[0].x(), c.expectedX, 1e-12);
        EXPECT_NEAR(polygon.vertices[0].y(), c.expectedX, 1e-12);
        // Vertex 2 is the opposite corner, so it moves by the same amount the other way.
        EXPECT_NEAR(polygon.vertices[2].x(), 10 - c.expectedX, 1e-12);
    }
    // ExpandPolygon changes the list in place and must agree with what Build does for the same
    // margin.
    PointList2 expanded = square;
    ExpandPolygon(expanded, 2);
    EXPECT_NEAR(expanded[0].x(), -d, 1e-12);
}

TEST(CPolygonTemplate, EmptyPolygonContainsNothing)
{
    CPolygonTemplate polygon;
    // With no vertices the centroid falls back to the origin, and even that point is not inside.
    polygon.Build({}, 3);
    EXPECT_EQ(polygon.centroid, Eigen::Vector2d(0, 0));
    EXPECT_FALSE(polygon.Contains(0, 0));
    std::vector<CfPixel> out;
    const std::vector<uint8_t> pixels(100, 1);
    polygon.ExtractPixels(testing::View(pixels, 10, 10), out, 1);
    EXPECT_TRUE(out.empty());
}

// Unlike CTemplate, whose far corner is inside, the polygon leaves out its corner at (1,1).
TEST(CPolygonTemplate, InsideTestCountsBottomLeftButNotTopRight)
{
    CPolygonTemplate polygon;
    polygon.Build({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0);
    EXPECT_TRUE(polygon.Contains(0, 0));
    EXPECT_TRUE(polygon.Contains(0.5, 0.5));
    EXPECT_FALSE(polygon.Contains(1, 1));
    // Starting at 9 makes the checks fail if GetBounds leaves its outputs unwritten.
    int x0 = 9, x1 = 9, y0 = 9, y1 = 9;
    polygon.GetBounds(x0, x1, y0, y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 1);
}

// A shape placed, stretched or grown beyond what an int holds scans no row:
// its bounds end above where they start.
TEST(ShapeBounds, AShapeBeyondAnIntHasBoundsThatScanNothing)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Each case spoils one value: a centre too far in x or in y, an axis too long, or a NaN. An
    // int ends at 2147483647, so 3e9 does not fit.
    const struct
    {
        Eigen::Vector2d centre;
        Eigen::Vector2d axis1;
    } templates[] = {
        {{3e9, 0}, {10, 0}},
        {{0, -3e9}, {10, 0}},
        {{0, 0}, {1e300, 0}},
        {{kNaN, 0}, {10, 0}},
    };
    for (const auto& c : templates) {
        CTemplate t;
        t.centre = c.centre;
        t.axis1 = c.axis1;
        const ShapeBounds b = t.GetBounds();
        // An end above the start is how empty bounds are recognised, even where only x was out of
        // range.
        EXPECT_LT(b.bottom, b.top) << c.centre.transpose() << " " << c.axis1.transpose();
        std::vector<CfPixel> out;
        const std::vector<uint8_t> pixels(100, 1);
        EXPECT_EQ(t.ExtractPixels(testing::View(pixels, 10, 10), out, 1), 0);
        EXPECT_TRUE(out.empty());
    }
    // Only x is out of range here and the y values are 0 and 1, yet the y bounds must come out
    // empty, since one bad coordinate voids the whole box.
    for (const double far : {3e9, -3e9, kNaN}) {
        CPolygonTemplate polygon;
        polygon.Build({{0, 0}, {far, 0}, {far, 1}, {0, 1}}, 0);
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        polygon.GetBounds(x0, x1, y0, y1);
        EXPECT_LT(y1, y0) << far;
    }
}

TEST(CSearchParam, TransformStartsZeroAndRotationsAreExact)
{
    CSearchParam param;
    // A new parameter holds all zeros, not the identity; it takes SetRotation(0) to get that.
    EXPECT_EQ(param.GetTransform(), (std::array<double, 4>{0, 0, 0, 0}));
    param.SetRotation(0);
    EXPECT_EQ(param.GetTransform(), (std::array<double, 4>{1, 0, 0, 1}));
    param.SetRotation(90);
    // The cosine of 90 degrees is not exactly 0 in floating point, hence the tolerance, while the
    // sine is exactly 1. The four values come column by column, so a turn by 90 degrees takes
    // (1,0) to (0,1).
    const auto m = param.GetTransform();
    EXPECT_NEAR(m[0], 0, 1e-15);
    EXPECT_EQ(m[1], 1);  // (1,0)
    EXPECT_EQ(m[2], -1); // (0,1)
    // Copies are independent values.
    CSearchParam copy = param;
    copy.transform(0, 0) = 5;
    EXPECT_NEAR(param.transform(0, 0), 0, 1e-15);
}

} // namespace
} // namespace orbisk
