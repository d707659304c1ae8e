#pragma once

#include <string>
#include <string_view>

namespace quenmark {

// Unit codes of specimen lengths and forces (data channel unit codes).
constexpr int kUnitMicrometre = 4;
constexpr int kUnitMillimetre = 5;

// value / 1000 for µm (4), the value for mm (5); -1 for any other unit.
double LengthToMillimetres(double value, int unitCode);
// µN (6), mN (7), N (8), kN (9) to newtons; -1 for any other unit.
double ForceToNewtons(double value, int unitCode);

// Shape and dimensions of the tested specimen, to turn forces into stresses
// and displacements into strains. Every field is -1 until set.
struct SpecimenDimensions
{
    enum Shape
    {
        Rectangular = 0,
        Circular = 1,
        Irregular = 2,
        Sphere = 3,
        PlanarBiaxial = 4,
    };

    int m_Shape = -1;
    double m_Size = -1;          // width, diameter, cross-section area, or the Y length (planar biaxial)
    double m_GaugeLength = -1;   // the X length for planar biaxial
    int m_CrossSectionUnit = -1; // of m_Size and m_Thickness (planar biaxial: m_Thickness only)
    int m_LengthUnit = -1;       // of m_GaugeLength (planar biaxial: of both lengths)
    double m_Thickness = -1;

    bool IsValid() const;
    // Why the record is not valid, as the dimensions dialogs say it ("Error:
    // Thickness must be > 0"); empty when it is.
    std::string InvalidReason() const;
    // mm², or -1 when a needed value is unset or the shape has no area. An
    // irregular cross-section entered in µm is µm².
    double GetCrossSectionArea(int axis) const;
    // In m_LengthUnit: the Y length on axis 1 of a planar biaxial specimen, else the gauge length.
    double GetGaugeLength(int axis) const;

    // The dimensions log: shape; size, thickness, unit - 4; gauge length, unit - 4.
    std::string ToText() const;
    // Reads the six values of a dimensions log; fields it cannot read stay unset.
    static SpecimenDimensions FromText(std::string_view text);
};

} // namespace quenmark
