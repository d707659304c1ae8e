#pragma once

#include "quenmark/core/specimen_dimensions.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenmark {

// "Rectangular" 0, "Circular" 1, "Irregular" 2, "Sphere" 3, "Planar Biaxial" 4; any other text 0.
int ShapeCodeFromName(std::string_view name);
// The list text of a shape code; "Rectangular" for any code not listed.
std::string ShapeName(int shape);

// What the dimensions form shows for a shape: the label of the first size, and
// whether the thickness and the second length are there.
struct ShapeFields
{
    std::string sizeLabel;
    bool thickness = false;
    bool secondLength = false;
    int picture = 0; // the shape's picture resource
};
ShapeFields FieldsOfShape(int shape);

// The values of the specimen-dimensions page over a specimen record: the shape
// list and its choice, two sizes, the thickness, the gauge length and the
// indices of the two unit lists (0 µm, 1 mm).
class SpecimenDimensionsForm
{
public:
    // A record never set is cleared and gets the units of the machine
    // (`usesMillimetres`) and their default shape, which starts the list;
    // every list offers Planar Biaxial. "Sphere" is listed after "Irregular" when offered or
    // when the record is a sphere.
    SpecimenDimensionsForm(SpecimenDimensions& record, bool usesMillimetres, bool offerSphere = false);

    // The shape of the entry chosen; Rectangular without a choice.
    int GetShape() const;
    // Writes the values into the record, whether valid or not; true when the record is valid.
    bool Store();

    std::vector<std::string> m_Shapes;
    int m_ShapeIndex = -1;
    double m_FirstSize = 0; // width, diameter, area; the thickness of a planar biaxial specimen
    double m_Thickness = 0;
    double m_GaugeLength = 0;  // the X length of a planar biaxial specimen
    double m_SecondLength = 0; // its Y length
    int m_CrossSectionUnitIndex = -1;
    int m_GaugeUnitIndex = -1;

private:
    SpecimenDimensions& m_Record;
};

} // namespace quenmark
