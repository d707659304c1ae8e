/*
 * Pins down the interpolation, the two sorts that carry companion lists along, and the ASCII
 * upper-casing with small inputs worked out by hand. The sorts work in place, so the checks after
 * them read the same vectors and arrays that went in.
 */
#include "images/numeric_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbisk {
namespace {

TEST(InterpolateLinear, EndsMidpointAndExtrapolation)
{
    EXPECT_DOUBLE_EQ(InterpolateLinear(2, 2, 6, 10, 30), 10);
    EXPECT_DOUBLE_EQ(InterpolateLinear(6, 2, 6, 10, 30), 30);
    EXPECT_DOUBLE_EQ(InterpolateLinear(4, 2, 6, 10, 30), 20);
    EXPECT_DOUBLE_EQ(InterpolateLinear(8, 2, 6, 10, 30), 40);
    // With x0 equal to x1 the line is vertical and has no single value at x, so infinity or NaN
    // must come back instead of a believable number.
    EXPECT_FALSE(std::isfinite(InterpolateLinear(3, 2, 2, 10, 30)));
}

TEST(SortPixelLocsByValue, CarriesLocationsAndIsStable)
{
    std::vector<CnPixelLoc> locations{{0, 0}, {1, 1}, {2, 2}};
    double values[] = {3, 1, 2};
    SortPixelLocsByValue(locations, values, true);
    EXPECT_EQ(locations, (std::vector<CnPixelLoc>{{1, 1}, {2, 2}, {0, 0}}));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);

    std::vector<CnPixelLoc> ties{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    double tieValues[] = {5, 7, 5, 7};
    // Descending still keeps ties in their first order: the 7s from places 1 and 3, then the 5s
    // from 0 and 2. Reversing an ascending result would give 3, 1, 2, 0.
    SortPixelLocsByValue(ties, tieValues, false);
    EXPECT_EQ(ties, (std::vector<CnPixelLoc>{{1, 0}, {3, 0}, {0, 0}, {2, 0}}));
}

TEST(SortPointPairsByKey, SortsBothListsAndRefusesMismatchedOnes)
{
    std::vector<double> a{10, 20, 30};
    std::vector<double> b{1, 2, 3};
    double keys[] = {0.3, 0.1, 0.2};
    SortPointPairsByKey(a, b, keys, true);
    EXPECT_EQ(a, (std::vector<double>{20, 30, 10}));
    EXPECT_EQ(b, (std::vector<double>{2, 3, 1}));

    std::vector<double> shortB{1, 2};
    std::vector<double> c{10, 20, 30};
    double keys2[] = {3, 2, 1};
    SortPointPairsByKey(c, shortB, keys2, true);
    EXPECT_EQ(c, (std::vector<double>{10, 20, 30}));
    std::vector<double> one{5}, oneB{6};
    double key1[] = {1};
    SortPointPairsByKey(one, oneB, key1, false);
    EXPECT_EQ(one, std::vector<double>{5});
}

TEST(WideStringToUpper, RaisesOnlyAsciiLetters)
{
    EXPECT_EQ(WideStringToUpper(L"See3CAM_24cug, cam-1 (usb)"), L"SEE3CAM_24CUG, CAM-1 (USB)");
    EXPECT_EQ(WideStringToUpper(L""), L"");
}

} // namespace
} // namespace orbisk
