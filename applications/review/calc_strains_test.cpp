/*
 * Checks the strain calculation on cells built by hand, whose deformation and strain are known.
 * The helpers make a reference and a current structure with the same ids, so that each cell has
 * its counterpart. The calculation writes into the current structure, and the tests read the
 * outcome from its polygons or from its extreme records. Positions are stored as float, so the
 * tolerance is 1e-9 only where the corners are whole numbers.
 */
#include "review/calc_strains.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace review {
namespace {

using Corners = std::array<std::array<double, 2>, 4>;

// One cell with corners 1..4 at the given positions.
objectdata Square(const Corners& corners)
{
    objectdata s;
    for (uint32_t id = 1; id <= 4; ++id) {
        ZPoint& p = s.m_Points[id];
        p.m_Id = id;
        p.m_X = static_cast<float>(corners[id - 1][0]);
        p.m_Y = static_cast<float>(corners[id - 1][1]);
    }
    ZPoly& cell = s.m_Polygons[1];
    cell.m_Id = 1;
    cell.m_Corners = {1, 2, 3, 4};
    // The centroid follows from the corner list and the point positions, so both have to be set
    // first.
    s.UpdateCentroids();
    return s;
}

// A side of 10 makes strains easy to read off: a right edge moved from 10 to 11 is a strain of
// 0.1.
constexpr Corners kReference = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};

std::array<double, 7> Results(const objectdata& s)
{
    std::array<double, 7> r;
    std::copy(std::begin(s.m_Polygons.at(1).m_Results), std::end(s.m_Polygons.at(1).m_Results), r.begin());
    return r;
}

void ExpectResults(const std::array<double, 7>& actual, const std::array<double, 7>& expected,
                   const std::string& what)
{
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << ", result " << i;
}

TEST(CalcStrains, ReferenceSquareAgainstKnownDeformations)
{
    const double c = std::cos(10.0 * M_PI / 180.0);
    const double s = std::sin(10.0 * M_PI / 180.0);
    // Rotated by -10 degrees about the origin (y down, as in an image).
    Corners rotated{};
    for (size_t i = 0; i < 4; ++i) {
        const double x = kReference[i][0];
        const double y = kReference[i][1];
        // Corner (10, 0) goes to about (9.848, -1.736), which is up on the screen.
        rotated[i] = {c * x + s * y, -s * x + c * y};
    }
    struct Case
    {
        const char* what;
        Corners current;
        // Each case brings its own check, because the rotation compares just four of the seven
        // results and captures the cosine.
        std::function<void(const std::array<double, 7>&)> check;
    };
    const Case cases[] = {
        {"same points", kReference,
         [](const auto& r) {
             ExpectResults(r, {0, 0, 0, 0, 0, 0, 0}, "same");
         }},
        {"x stretched by 1.1",
         {{{0, 0}, {0, 10}, {11, 10}, {11, 0}}},
         [](const auto& r) {
             ExpectResults(r, {0.1, 0, 0.1, 0, -0.1, 0, 0}, "stretch");
         }},
        {"shear",
         {{{-1, -1}, {1, 9}, {11, 11}, {9, 1}}},
         [](const auto& r) {
             // About the mean (5, 5), corner (-5, -5) becomes (-6, -6) and (-5, 5) becomes (-4,
             // 4). Each axis leans by 0.2 towards the other without stretching, so Ex and Ey are 0
             // while E1 and E2 are 0.2 and -0.2.
             ExpectResults(r, {0.2, -0.2, 0, 0, -0.4, -0.4, -45}, "shear");
         }},
        {"rigid rotation by -10 degrees", rotated,
         [c](const auto& r) {
             // E1 and E2 do not see a rotation, but Ex and Ey do: cos(10 degrees) - 1 is about
             // -0.0152 for both.
             EXPECT_NEAR(r[0], 0, 1e-6);
             EXPECT_NEAR(r[1], 0, 1e-6);
             EXPECT_NEAR(r[2], c - 1, 1e-6);
             EXPECT_NEAR(r[3], c - 1, 1e-6);
         }},
    };
    for (const Case& test : cases) {
        objectdata reference = Square(kReference);
        objectdata current = Square(test.current);
        CCalcStrains().CalcPolygonStrains(reference, current, false);
        SCOPED_TRACE(test.what);
        test.check(Results(current));
    }
}

TEST(CalcStrains, ExtremesOfTheShearPolygon)
{
    objectdata reference = Square(kReference);
    objectdata current = Square({{{-1, -1}, {1, 9}, {11, 11}, {9, 1}}});
    CCalcStrains().CalcPolygonStrains(reference, current, false);
    EXPECT_NEAR(current.m_Maximum.m_Results[0], 0.2, 1e-9);
    EXPECT_NEAR(current.m_Minimum.m_Results[1], -0.2, 1e-9);
    EXPECT_NEAR(current.m_Maximum.m_Results[6], -45, 1e-9);
    // Result 4 here is the ratio 0.2 / -0.2 = -1, not the polygon's own result 4 of -0.4. With a
    // single polygon the maximum and the minimum are the same value.
    EXPECT_NEAR(current.m_Minimum.m_Results[4], -1, 1e-9);
    // The usual negative ratio raises the maximum too: it no longer starts at 0.
    EXPECT_NEAR(current.m_Maximum.m_Results[4], -1, 1e-9);
}

TEST(CalcStrains, ARatioWithoutSecondStrainTakesNoPartInTheExtremes)
{
    objectdata reference = Square(kReference);
    objectdata current = Square({{{0, 0}, {0, 10}, {11, 10}, {11, 0}}});
    CCalcStrains().CalcPolygonStrains(reference, current, false);
    // A stretch along x alone leaves E2 at 0, so no polygon supplies a ratio and both records keep
    // their starting values.
    EXPECT_EQ(current.m_Maximum.m_Results[4], -999999.0);
    EXPECT_EQ(current.m_Minimum.m_Results[4], 999999.0);
    EXPECT_NEAR(current.m_Maximum.m_Results[0], 0.1, 1e-9);
}

TEST(CalcStrains, ASmallCellMovedByLessThanAPixelHasNoStrain)
{
    // Corner means 4.5 and 5.1: truncated centroids 4 and 5 would read the move as strain.
    objectdata reference = Square({{{0, 0}, {0, 9}, {9, 9}, {9, 0}}});
    // From centroids 4 and 5 the x offsets would be -4 and 5 before but -4.4 and 4.6 after; from
    // the true means they are -4.5 and 4.5 both times.
    objectdata current = Square({{{0.6, 0.6}, {0.6, 9.6}, {9.6, 9.6}, {9.6, 0.6}}});
    CCalcStrains().CalcPolygonStrains(reference, current, false);
    ExpectResults(Results(current), {0, 0, 0, 0, 0, 0, 0}, "moved");
}

TEST(CalcStrains, TooFewPointsMissingIdsOrAFailedFitLeaveTheResults)
{
    // No deformation used here gives a 9, so a 9 that is still there shows that nothing was
    // written.
    const std::array<double, 7> earlier = {9, 9, 9, 9, 9, 9, 9};
    const auto withEarlier = [&earlier](objectdata s) {
        std::copy(earlier.begin(), earlier.end(), s.m_Polygons.at(1).m_Results);
        return s;
    };
    objectdata reference = Square(kReference);
    // The reference polygon's corner list decides which points are used; the current cell still
    // lists four.
    reference.m_Polygons.at(1).m_Corners = {1, 2};
    objectdata twoCorners = withEarlier(Square(kReference));
    CCalcStrains().CalcPolygonStrains(reference, twoCorners, false);
    EXPECT_EQ(Results(twoCorners), earlier);
    EXPECT_EQ(reference.m_Polygons.at(1).m_Results[0], 0.0);

    // Two corners missing from the current structure leave two vectors.
    reference = Square(kReference);
    objectdata missing = withEarlier(Square(kReference));
    missing.m_Points.erase(3);
    missing.m_Points.erase(4);
    CCalcStrains().CalcPolygonStrains(reference, missing, false);
    EXPECT_EQ(Results(missing), earlier);

    // Collinear reference points: the fit fails.
    reference = Square({{{0, 0}, {1, 1}, {2, 2}, {3, 3}}});
    objectdata collinear = withEarlier(Square(kReference));
    CCalcStrains().CalcPolygonStrains(reference, collinear, false);
    EXPECT_EQ(Results(collinear), earlier);

    // A triangle has enough.
    reference = Square(kReference);
    reference.m_Polygons.at(1).m_Corners = {1, 2, 3};
    objectdata triangle = Square({{{0, 0}, {0, 10}, {11, 10}, {11, 0}}});
    CCalcStrains().CalcPolygonStrains(reference, triangle, false);
    EXPECT_NEAR(Results(triangle)[2], 0.1, 1e-9);
}

objectdata Grid4x4(double scale)
{
    objectdata s;
    s.BuildGrid(3, 3, 0, 0, 30, 30);
    for (auto& [id, p] : s.m_Points)
        p.m_X = static_cast<float>(p.m_X * scale);
    s.UpdateCentroids();
    s.BuildNeighbourLists();
    return s;
}

TEST(CalcStrains, SixteenPointOptionUsesTheNeighbourhoodAndMeasuresEveryCellAlike)
{
    objectdata reference = Grid4x4(1.0);
    objectdata current = Grid4x4(1.1);
    // Cells run down the columns: 1 is a corner cell, 5 the middle one.
    EXPECT_EQ(
        CCalcStrains::BuildVectorLists(reference, reference.m_Polygons.at(5), current, true).current.size(),
        16u);
    // A corner cell lacks neighbours on two sides, which leaves 3 x 3 of the 4 x 4 points.
    EXPECT_EQ(
        CCalcStrains::BuildVectorLists(reference, reference.m_Polygons.at(1), current, true).current.size(),
        9u);
    CCalcStrains().CalcPolygonStrains(reference, current, true);
    // The grid is stretched evenly along x, so cells at the rim must give the same strain from
    // fewer points.
    for (const auto& [id, cell] : current.m_Polygons) {
        EXPECT_NEAR(cell.m_Results[2], 0.1, 1e-6) << "cell " << id;
        EXPECT_NEAR(cell.m_Results[3], 0.0, 1e-6) << "cell " << id;
    }
}

} // namespace
} // namespace review
