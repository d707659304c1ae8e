/*
 * Pins down the rules of the specimen record: when it is valid, which reason it gives when not,
 * its area and gauge length on each axis, the unit conversions and the log text. Two tests run
 * tables of records built by Make through the same checks and print the row that fails. The others
 * check an unset record, single conversions and the reading and writing of the log.
 */
#include "quenmark/core/specimen_dimensions.h"

#include <gtest/gtest.h>

#include <numbers>

namespace quenmark {
namespace {

// The arguments follow the order of the dimensions log: size and thickness share the first unit,
// the gauge length has the second. Pass -1 for a value left unset.
SpecimenDimensions Make(int shape, double size, double thickness, int crossUnit, double gauge, int lengthUnit)
{
    SpecimenDimensions d;
    d.m_Shape = shape;
    d.m_Size = size;
    d.m_Thickness = thickness;
    d.m_CrossSectionUnit = crossUnit;
    d.m_GaugeLength = gauge;
    d.m_LengthUnit = lengthUnit;
    return d;
}

TEST(SpecimenDimensionsTest, NewRecordIsUnset)
{
    const SpecimenDimensions d;
    EXPECT_FALSE(d.IsValid());
    EXPECT_EQ(d.GetCrossSectionArea(0), -1);
    EXPECT_EQ(LengthToMillimetres(3, d.m_LengthUnit), -1);
    // Units are logged as code minus 4, so an unset unit of -1 is written as -5.
    EXPECT_EQ(d.ToText(), "-1\n-1.000000\t-1.000000\t-5\n-1.000000\t-5\n");
}

TEST(SpecimenDimensionsTest, AreaAndGaugeLengthPerShape)
{
    using S = SpecimenDimensions;
    // The areas by hand: 2000 µm by 500 µm is 2 mm by 0.5 mm, so 1 mm²; a diameter of 2 mm gives
    // pi; 2500000 µm² divided by 1e6 is 2.5 mm². For planar biaxial, axis 0 uses the Y length, 6
    // mm by 0.5 mm = 3, and axis 1 the X length, 4 mm by 0.5 mm = 2.
    const struct
    {
        const char* what;
        SpecimenDimensions d;
        bool valid;
        // Area and validity are separate answers: the "unit 6" row has an area of 1 yet is not
        // valid, as its gauge length has no usable unit. Two negative sides must give -1, not
        // their positive product of 6.
        double area0, area1, gauge0, gauge1;
    } cases[] = {
        {"rectangular µm", Make(S::Rectangular, 2000, 500, 4, 10, 5), true, 1.0, 1.0, 10, 10},
        {"rectangular mm", Make(S::Rectangular, 2000, 500, 5, 10, 5), true, 1e6, 1e6, 10, 10},
        {"circular", Make(S::Circular, 2, -1, 5, 8, 5), true, std::numbers::pi, std::numbers::pi, 8, 8},
        {"irregular µm²", Make(S::Irregular, 2500000, -1, 4, 8, 4), true, 2.5, 2.5, 8, 8},
        {"irregular mm²", Make(S::Irregular, 2.5, -1, 5, 8, 4), true, 2.5, 2.5, 8, 8},
        {"sphere", Make(S::Sphere, -1, -1, 4, 3, 5), true, -1, -1, 3, 3},
        // Y length 6000 µm in m_Size, X length 4000 µm in the gauge length, thickness 0.5 mm.
        {"planar biaxial", Make(S::PlanarBiaxial, 6000, 0.5, 5, 4000, 4), true, 3.0, 2.0, 4000, 6000},
        {"unit 3", Make(S::Rectangular, 1, 1, 3, 1, 5), false, -1, -1, 1, 1},
        {"unit 6", Make(S::Rectangular, 1, 1, 5, 1, 6), false, 1, 1, 1, 1},
        {"planar biaxial, unit 7", Make(S::PlanarBiaxial, 1, 1, 7, 1, 7), false, -1, -1, 1, 1},
        {"no thickness", Make(S::Rectangular, 1, -1, 5, 1, 5), false, -1, -1, 1, 1},
        {"shape 5", Make(5, 1, 1, 5, 1, 5), false, -1, -1, 1, 1},
        {"rectangular, both negative", Make(S::Rectangular, -2, -3, 5, 1, 5), false, -1, -1, 1, 1},
        {"circular, negative", Make(S::Circular, -2, -1, 5, 8, 5), false, -1, -1, 8, 8},
        {"irregular, negative", Make(S::Irregular, -2.5, -1, 5, 8, 4), false, -1, -1, 8, 8},
        {"planar biaxial, negative", Make(S::PlanarBiaxial, -6000, -0.5, 5, -4000, 4), false, -1, -1, -4000,
         -6000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.d.IsValid(), c.valid) << c.what;
        EXPECT_DOUBLE_EQ(c.d.GetCrossSectionArea(0), c.area0) << c.what;
        EXPECT_DOUBLE_EQ(c.d.GetCrossSectionArea(1), c.area1) << c.what;
        EXPECT_DOUBLE_EQ(c.d.GetGaugeLength(0), c.gauge0) << c.what;
        EXPECT_DOUBLE_EQ(c.d.GetGaugeLength(1), c.gauge1) << c.what;
    }
}

// A record that is not valid says why, as the dialogs show it: the first
// value of its shape that is missing or not above zero.
TEST(SpecimenDimensionsTest, EachInvalidRecordSaysWhy)
{
    using S = SpecimenDimensions;
    // Each row after the first spoils one value its shape needs. Values a shape does not use raise
    // no complaint, such as the thickness of -1 in the circular rows.
    const struct
    {
        SpecimenDimensions d;
        const char* reason;
    } cases[] = {
        {Make(S::Rectangular, 2000, 500, 4, 10, 5), ""},
        {Make(S::Rectangular, -3, 500, 4, 10, 5), "Error: Width must be > 0"},
        {Make(S::Rectangular, 2000, -3, 4, 10, 5), "Error: Thickness must be > 0"},
        {Make(S::PlanarBiaxial, 6000, 0, 5, 4000, 4), "Error: Thickness must be > 0"},
        {Make(S::PlanarBiaxial, 0, 0.5, 5, 4000, 4), "Error: Y Length must be > 0"},
        {Make(S::PlanarBiaxial, 6000, 0.5, 5, 0, 4), "Error: X Length must be > 0"},
        {Make(S::Circular, 0, -1, 5, 8, 5), "Error: Diameter must be > 0"},
        {Make(S::Irregular, -2.5, -1, 5, 8, 4), "Error: Area must be > 0"},
        {Make(S::Circular, 2, -1, 5, -8, 5), "Error: Gauge Length must be > 0"},
        {Make(S::Rectangular, 1, 1, 3, 1, 5), "Error: Choose the units of the lengths"},
        {Make(5, 1, 1, 5, 1, 5), "Error: Choose the specimen's shape"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.d.InvalidReason(), c.reason) << c.reason;
        // True just for the row with an empty reason, which holds IsValid and InvalidReason to the
        // same verdict.
        EXPECT_EQ(c.d.IsValid(), *c.reason == '\0') << c.reason;
    }
}

TEST(SpecimenDimensionsTest, Conversions)
{
    EXPECT_EQ(ForceToNewtons(5, 6), 5e-6);
    EXPECT_EQ(ForceToNewtons(5, 7), 5e-3);
    EXPECT_EQ(ForceToNewtons(5, 8), 5);
    EXPECT_EQ(ForceToNewtons(5, 9), 5000);
    // Code 5 is a length unit, so it is refused for a force.
    EXPECT_EQ(ForceToNewtons(5, 5), -1);
    EXPECT_EQ(LengthToMillimetres(1500, 4), 1.5);
}

TEST(SpecimenDimensionsTest, LogTextRoundTrip)
{
    const SpecimenDimensions d = Make(SpecimenDimensions::PlanarBiaxial, 6000, 250.5, 4, 4000, 4);
    EXPECT_EQ(d.ToText(), "4\n6000.000000\t250.500000\t0\n4000.000000\t0\n");
    // The log is read back with carriage returns at the line ends, although ToText writes bare
    // line feeds.
    const SpecimenDimensions back =
        SpecimenDimensions::FromText("4\r\n6000.000000\t250.500000\t0\r\n4000.000000\t0\r\n");
    EXPECT_EQ(back.m_Shape, 4);
    EXPECT_EQ(back.m_Thickness, 250.5);
    EXPECT_EQ(back.m_CrossSectionUnit, 4);
    EXPECT_EQ(back.m_LengthUnit, 4);
    EXPECT_TRUE(back.IsValid());
    // The "x" stops the reading: the size before it is kept, while the unit after it stays unset
    // although its text is a number.
    const SpecimenDimensions partial = SpecimenDimensions::FromText("0\n2.5\tx\t1\n");
    EXPECT_EQ(partial.m_Size, 2.5);
    EXPECT_EQ(partial.m_Thickness, -1);
    EXPECT_EQ(partial.m_CrossSectionUnit, -1);
    EXPECT_FALSE(partial.IsValid());
}

} // namespace
} // namespace quenmark
