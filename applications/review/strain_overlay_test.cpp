/*
 * Pins the overlay's colours, texts and ranges to worked numbers. Settings are changed step by
 * step within a test, so each expectation depends on the assignments above it. Colours are
 * compared as whole packed values, which checks the channel order too.
 */
#include "review/strain_overlay.h"

#include "display/image_view_settings.h"

#include <gtest/gtest.h>

namespace review {
namespace {

constexpr orbisk::ColorRef Rgb(int r, int g, int b)
{
    return static_cast<orbisk::ColorRef>(r | (g << 8) | (b << 16));
}

TEST(StrainOverlay, WavelengthScale)
{
    orbisk::CImageViewSettings s; // 1 to 2 over 590 to 656 nm
    // The values land on 590, 623 and 655 nm. Green has the weights 55 / 65 and 22 / 65 at the
    // first two and is gone from 645 nm on.
    const std::pair<double, orbisk::ColorRef> cases[] = {
        {1.0, Rgb(255, 223, 0)},
        {1.5, Rgb(255, 107, 0)},
        {2.0, Rgb(255, 0, 0)},
        {0.0, Rgb(255, 223, 0)}, // below the range: its first colour
    };
    for (const auto& [value, colour] : cases)
        EXPECT_EQ(WavelengthToColour(value, s), colour) << value;

    s.m_ContourUseNumIncrements = true;
    EXPECT_EQ(WavelengthToColour(1.55, s), Rgb(255, 95, 0));

    s.m_ContourUseNumIncrements = false;
    s.m_ContourValMin = 0;
    s.m_ContourValMax = 1;
    s.m_ContourWavelengthMin = 380;
    s.m_ContourWavelengthMax = 780;
    // At 380 nm red and blue have full weight but intensity 0.3, and 255 * 0.3^0.8 rounds to 97.
    EXPECT_EQ(WavelengthToColour(0, s), Rgb(97, 0, 97));
    // A quarter of the way is 480 nm, where green has weight 40 / 50.
    EXPECT_EQ(WavelengthToColour(0.25, s), Rgb(0, 213, 255));

    // No range: each value lands on an end of the scale, never on an undefined number.
    s.m_ContourValMax = 0;
    // 0 / 0 is not a number and takes the low end, 380 nm.
    EXPECT_EQ(WavelengthToColour(0, s), Rgb(97, 0, 97));
    // Both divide a positive number by 0, so both are infinite and end at the same place.
    EXPECT_EQ(WavelengthToColour(0.5, s), WavelengthToColour(1e300, s));
}

TEST(StrainOverlay, FixedColourBands)
{
    orbisk::CImageViewSettings s;
    s.m_ContourUseFixedColors = true;
    s.m_ContourValMin = 0;
    s.m_ContourValMax = 10;
    // The bands are 1 wide: 0.5 is in the first, 5 is on the fifth's inclusive limit, 8.5 is in
    // the ninth and 9.5 is above the last limit.
    EXPECT_EQ(WavelengthToColour(0.5, s), Rgb(0, 0, 255));
    EXPECT_EQ(WavelengthToColour(5, s), Rgb(0, 255, 0));
    EXPECT_EQ(WavelengthToColour(8.5, s), Rgb(255, 0, 0));
    EXPECT_EQ(WavelengthToColour(9.5, s), Rgb(150, 150, 150));
}

TEST(StrainOverlay, QuantitiesOfAPolygon)
{
    ZPoly poly;
    // Result 4 is 0.6 while r[0] / r[1] is 2.5, so a polygon's ratio wrongly read from result 4
    // would show.
    const double results[7] = {0.125, 0.05, 0.1, -0.02, 0.6, 0.8, 53.13};
    std::copy(results, results + 7, poly.m_Results);
    const std::tuple<int, const char*, double> cases[] = {
        {0, "12.5", 12.5}, {1, "5.0", 5.0},  {2, "2.50", 2.5},      {3, "10.0", 10.0},
        {4, "-2.0", -2.0}, {5, "53", 53.13}, {6, "12.5,5.0", 12.5}, {7, "10.0,-2.0", 10.0},
    };
    for (const auto& [quantity, text, value] : cases) {
        EXPECT_EQ(StrainQuantityText(poly, quantity), text) << quantity;
        EXPECT_DOUBLE_EQ(*StrainContourValue(poly, quantity), value) << quantity;
    }
    // One past each end of the known quantities, 0 to 7.
    EXPECT_FALSE(StrainQuantityText(poly, 8));
    EXPECT_FALSE(StrainContourValue(poly, -1));
}

TEST(StrainOverlay, AutomaticRangeFollowsTheRecords)
{
    objectdata structure;
    structure.m_Maximum.m_Results[0] = 0.2;
    structure.m_Maximum.m_Results[4] = 3;
    structure.m_Minimum.m_Results[0] = -0.1;
    structure.m_Minimum.m_Results[4] = 1.5;
    orbisk::CImageViewSettings s;
    // This call relies on the default settings: automatic range on and quantity 0.
    ApplyAutomaticContourRange(structure, s);
    EXPECT_DOUBLE_EQ(s.m_ContourValMax, 20);
    EXPECT_DOUBLE_EQ(s.m_ContourValMin, -10);
    s.m_polyDataTextType = 2; // the ratio's extremes
    ApplyAutomaticContourRange(structure, s);
    EXPECT_DOUBLE_EQ(s.m_ContourValMax, 3);
    s.m_polyDataTextType = 6; // no range of its own
    ApplyAutomaticContourRange(structure, s);
    EXPECT_DOUBLE_EQ(s.m_ContourValMax, 3);
    s.m_polyDataTextType = 0;
    s.m_ContourAutoMinMax = false;
    // Quantity 0 would bring back 20 if the range were still applied, so the 3 shows that the
    // switch is obeyed.
    ApplyAutomaticContourRange(structure, s);
    EXPECT_DOUBLE_EQ(s.m_ContourValMax, 3);
}

} // namespace
} // namespace review
