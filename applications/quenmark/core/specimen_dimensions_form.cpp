/*
 * Moves a specimen's dimensions between a record and the values a dimensions page edits. The
 * constructor fills the form from the record, the page changes the fields, and Store writes them
 * back into that same record, which is held by reference and so must outlive the form. For a
 * planar biaxial specimen both ways cross over: the record's thickness is the form's first size,
 * and the record's size is its second length. Units travel as list indices counted from the
 * micrometre code.
 */
#include "quenmark/core/specimen_dimensions_form.h"

#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <array>

namespace quenmark {

namespace {

// A name's position is its shape code, so the order must follow SpecimenDimensions::Shape.
constexpr std::array<const char*, 5> kShapeNames = {"Rectangular", "Circular", "Irregular", "Sphere",
                                                    "Planar Biaxial"};

} // namespace

int ShapeCodeFromName(std::string_view name)
{
    for (size_t i = 0; i < kShapeNames.size(); ++i)
        if (name == kShapeNames[i])
            return static_cast<int>(i);
    return SpecimenDimensions::Rectangular;
}

std::string ShapeName(int shape)
{
    // Code 0 may take the fallback branch, as that is the same entry. The unset code -1 also gives
    // "Rectangular".
    return shape > 0 && shape < static_cast<int>(kShapeNames.size()) ? kShapeNames[static_cast<size_t>(shape)]
                                                                     : kShapeNames[0];
}

ShapeFields FieldsOfShape(int shape)
{
    switch (shape) {
    case SpecimenDimensions::Circular:
        return {"Diameter", false, false, 464};
    case SpecimenDimensions::Irregular:
        return {"Area", false, false, 465};
    case SpecimenDimensions::Sphere:
        return {"Area", false, false, 476};
    case SpecimenDimensions::PlanarBiaxial:
        return {"Thickness", false, true, 475};
    // Rectangular and any unlisted code, -1 included, end here. Planar biaxial needs no separate
    // thickness field because its thickness is the first size.
    default:
        return {"Width", true, false, 463};
    }
}

SpecimenDimensionsForm::SpecimenDimensionsForm(SpecimenDimensions& record, bool usesMillimetres,
                                               bool offerSphere)
    : m_Record(record)
{
    const bool sphere = offerSphere || record.m_Shape == SpecimenDimensions::Sphere;
    // The defaults go into the record itself, so an unset record changes as soon as a form is
    // built on it, even if Store is never called.
    if (record.m_Shape == -1) {
        record.m_Thickness = 0;
        record.m_Size = 0;
        record.m_GaugeLength = 0;
        const int unit = usesMillimetres ? kUnitMillimetre : kUnitMicrometre;
        record.m_Shape =
            usesMillimetres ? SpecimenDimensions::Rectangular : SpecimenDimensions::PlanarBiaxial;
        record.m_CrossSectionUnit = unit;
        record.m_LengthUnit = unit;
        // Planar Biaxial is offered whatever the units: a biaxial test in
        // millimetres has no other shape of its own.
        m_Shapes = {"Rectangular", "Circular", "Irregular", "Planar Biaxial"};
        // Moves the last entry to the front, so the default shape of a micrometre machine, Planar
        // Biaxial, is at index 0.
        if (!usesMillimetres)
            std::rotate(m_Shapes.begin(), m_Shapes.end() - 1, m_Shapes.end());
    } else {
        m_Shapes = {"Rectangular", "Circular", "Irregular", "Planar Biaxial"};
    }
    // A sphere read from the dimensions log keeps its shape.
    if (sphere)
        m_Shapes.insert(std::find(m_Shapes.begin(), m_Shapes.end(), "Irregular") + 1, "Sphere");
    const std::string shape = ToLower(ShapeName(record.m_Shape));
    const auto found = std::find_if(m_Shapes.begin(), m_Shapes.end(),
                                    [&](const std::string& entry) { return ToLower(entry) == shape; });
    m_ShapeIndex = found == m_Shapes.end() ? -1 : static_cast<int>(found - m_Shapes.begin());
    if (record.m_Shape == SpecimenDimensions::PlanarBiaxial) {
        m_FirstSize = record.m_Thickness;
        m_SecondLength = record.m_Size;
    } else {
        m_FirstSize = record.m_Size;
        m_Thickness = record.m_Thickness;
    }
    m_GaugeLength = record.m_GaugeLength;
    // Code 4 gives index 0 and code 5 gives 1. An unset -1 becomes -5, which Store turns back into
    // -1.
    m_CrossSectionUnitIndex = record.m_CrossSectionUnit - kUnitMicrometre;
    m_GaugeUnitIndex = record.m_LengthUnit - kUnitMicrometre;
}

int SpecimenDimensionsForm::GetShape() const
{
    if (m_ShapeIndex < 0 || m_ShapeIndex >= static_cast<int>(m_Shapes.size()))
        return SpecimenDimensions::Rectangular;
    return ShapeCodeFromName(m_Shapes[static_cast<size_t>(m_ShapeIndex)]);
}

bool SpecimenDimensionsForm::Store()
{
    // The shape is settled first because it decides which record fields the two sizes go to.
    m_Record.m_Shape = GetShape();
    m_Record.m_Size = m_FirstSize;
    m_Record.m_Thickness = m_Thickness;
    if (m_Record.m_Shape == SpecimenDimensions::PlanarBiaxial) {
        m_Record.m_Thickness = m_FirstSize;
        m_Record.m_Size = m_SecondLength;
    }
    m_Record.m_CrossSectionUnit = m_CrossSectionUnitIndex + kUnitMicrometre;
    m_Record.m_GaugeLength = m_GaugeLength;
    m_Record.m_LengthUnit = m_GaugeUnitIndex + kUnitMicrometre;
    return m_Record.IsValid();
}

} // namespace quenmark
