/*
 * Checks the shape tables and the trip from record to form and back. Each form test builds a form
 * over a local record, reads or edits its public fields, and where it calls Store looks at the
 * result or at the record afterwards.
 */
#include "quenmark/core/specimen_dimensions_form.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(SpecimenDimensionsFormTest, ShapeNamesAndFields)
{
    EXPECT_EQ(ShapeCodeFromName("Sphere"), 3);
    EXPECT_EQ(ShapeCodeFromName("Planar Biaxial"), 4);
    EXPECT_EQ(ShapeCodeFromName("Cube"), 0);
    EXPECT_EQ(ShapeName(3), "Sphere");
    EXPECT_EQ(ShapeName(-1), "Rectangular");
    EXPECT_EQ(FieldsOfShape(3).sizeLabel, "Area");
    EXPECT_EQ(FieldsOfShape(3).picture, 476);
    EXPECT_TRUE(FieldsOfShape(0).thickness);
    EXPECT_TRUE(FieldsOfShape(4).secondLength);
}

TEST(SpecimenDimensionsFormTest, ARecordNeverSetOpensOnTheMachinesUnits)
{
    SpecimenDimensions micro;
    SpecimenDimensionsForm form(micro, false);
    EXPECT_EQ(form.m_Shapes,
              (std::vector<std::string>{"Planar Biaxial", "Rectangular", "Circular", "Irregular"}));
    // The default shape heads the list for either unit, so the choice is index 0.
    EXPECT_EQ(form.m_ShapeIndex, 0);
    EXPECT_EQ(form.m_CrossSectionUnitIndex, 0);
    EXPECT_EQ(form.m_GaugeUnitIndex, 0);
    EXPECT_EQ(form.m_FirstSize, 0);
    EXPECT_EQ(form.m_GaugeLength, 0);
    // The sizes were cleared to 0, and a valid record needs them above 0.
    EXPECT_FALSE(form.Store());

    SpecimenDimensions milli;
    SpecimenDimensionsForm mmForm(milli, true);
    EXPECT_EQ(mmForm.m_Shapes,
              (std::vector<std::string>{"Rectangular", "Circular", "Irregular", "Planar Biaxial"}));
    EXPECT_EQ(mmForm.GetShape(), SpecimenDimensions::Rectangular);
    EXPECT_EQ(mmForm.m_GaugeUnitIndex, 1);
}

TEST(SpecimenDimensionsFormTest, PlanarBiaxialKeepsThicknessFirstAndYLengthSecond)
{
    SpecimenDimensions record;
    record.m_Shape = SpecimenDimensions::PlanarBiaxial;
    record.m_Thickness = 200;
    record.m_Size = 7000;
    record.m_GaugeLength = 5000;
    record.m_CrossSectionUnit = kUnitMicrometre;
    record.m_LengthUnit = kUnitMicrometre;
    SpecimenDimensionsForm form(record, false);
    EXPECT_EQ(form.m_Shapes[static_cast<size_t>(form.m_ShapeIndex)], "Planar Biaxial");
    EXPECT_EQ(form.m_FirstSize, 200);
    EXPECT_EQ(form.m_SecondLength, 7000);
    // An edit of the second length must reach m_Size and leave the gauge length at 5000.
    form.m_SecondLength = 8000;
    EXPECT_TRUE(form.Store());
    EXPECT_EQ(record.m_Size, 8000);
    EXPECT_EQ(record.m_Thickness, 200);
    EXPECT_EQ(record.m_GaugeLength, 5000);
}

TEST(SpecimenDimensionsFormTest, ASphereStaysASphere)
{
    SpecimenDimensions record;
    record.m_Shape = SpecimenDimensions::Sphere;
    // Size and thickness stay at -1: a sphere is valid with a gauge length and units alone.
    record.m_GaugeLength = 3;
    record.m_CrossSectionUnit = kUnitMillimetre;
    record.m_LengthUnit = kUnitMillimetre;
    // Sphere is not asked for here, so the record's own shape has to bring it into the list.
    SpecimenDimensionsForm form(record, true);
    // Without a choice GetShape would answer Rectangular, so the test stops here if the sphere was
    // not found.
    ASSERT_GE(form.m_ShapeIndex, 0);
    EXPECT_EQ(form.GetShape(), SpecimenDimensions::Sphere);
    EXPECT_TRUE(form.Store());
    EXPECT_EQ(record.m_Shape, SpecimenDimensions::Sphere);
}

} // namespace
} // namespace quenmark
