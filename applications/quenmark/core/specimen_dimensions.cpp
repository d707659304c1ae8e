/*
 * Holds a specimen's shape and sizes, checks them, and derives the cross-section area and gauge
 * length for an axis. The same size member serves as width, diameter, area or Y length, depending
 * on the shape, so every method first looks at the shape. Areas come out in mm², with -1 where
 * none can be given. ToText and FromText are a pair and must agree on the order of values and on
 * the unit offset.
 */
#include "quenmark/core/specimen_dimensions.h"

#include "platform/number_text.h"

#include <numbers>
#include <vector>

namespace quenmark {

double LengthToMillimetres(double value, int unitCode)
{
    switch (unitCode) {
    case kUnitMicrometre:
        return value / 1000.0;
    case kUnitMillimetre:
        return value;
    default:
        return -1;
    }
}

// Each code from 6 to 9 is a thousand times the one before: 1500 is 0.0015 under code 6, 1.5 under
// 7 and 1500000 under 9.
double ForceToNewtons(double value, int unitCode)
{
    switch (unitCode) {
    case 6:
        return value / 1000000.0;
    case 7:
        return value / 1000.0;
    case 8:
        return value;
    case 9:
        return value * 1000.0;
    default:
        return -1;
    }
}

bool SpecimenDimensions::IsValid() const
{
    return InvalidReason().empty();
}

std::string SpecimenDimensions::InvalidReason() const
{
    // An empty text means the value is fine. NaN fails too, since it compares false with
    // everything.
    const auto positive = [](double value, const char* name) {
        return value > 0 ? std::string() : std::string("Error: ") + name + " must be > 0";
    };
    std::string reason;
    // The first failing check gives the message, so the later ones run only while the reason is
    // still empty.
    switch (m_Shape) {
    case Rectangular:
        reason = positive(m_Size, "Width");
        if (reason.empty())
            reason = positive(m_Thickness, "Thickness");
        break;
    case PlanarBiaxial:
        reason = positive(m_Thickness, "Thickness");
        if (reason.empty())
            reason = positive(m_Size, "Y Length");
        break;
    case Circular:
        reason = positive(m_Size, "Diameter");
        break;
    case Irregular:
        reason = positive(m_Size, "Area");
        break;
    // A sphere has no cross-section check here, and GetCrossSectionArea answers -1 for it; the
    // gauge length and units are still checked below.
    case Sphere:
        break;
    default:
        return "Error: Choose the specimen's shape";
    }
    if (reason.empty())
        reason = positive(m_GaugeLength, m_Shape == PlanarBiaxial ? "X Length" : "Gauge Length");
    const auto unitOk = [](int unit) { return unit == kUnitMicrometre || unit == kUnitMillimetre; };
    if (reason.empty() && !(unitOk(m_CrossSectionUnit) && unitOk(m_LengthUnit)))
        reason = "Error: Choose the units of the lengths";
    return reason;
}

double SpecimenDimensions::GetCrossSectionArea(int axis) const
{
    // A dimension is a positive length (or area): -1 marks it unset, and two
    // negative ones must not multiply into a positive area.
    auto set = [](double v) { return v > 0; };
    // A unit without a millimetre factor gives no area (two -1 factors must not make 1).
    auto known = [](int unit) { return unit == kUnitMicrometre || unit == kUnitMillimetre; };
    switch (m_Shape) {
    case Rectangular:
        if (!set(m_Thickness) || !set(m_Size) || !known(m_CrossSectionUnit))
            return -1;
        return LengthToMillimetres(m_Thickness, m_CrossSectionUnit) *
               LengthToMillimetres(m_Size, m_CrossSectionUnit);
    case Circular: {
        if (!set(m_Size) || !known(m_CrossSectionUnit))
            return -1;
        const double d = LengthToMillimetres(m_Size, m_CrossSectionUnit);
        // A diameter of 2000 µm is 2 mm and gives π · 4 / 4 = 3.14 mm².
        return std::numbers::pi * d * d / 4.0;
    }
    case Irregular:
        if (!set(m_Size))
            return -1;
        // An area: µm² to mm² is 10⁻⁶, not the length factor.
        if (m_CrossSectionUnit == kUnitMicrometre)
            return m_Size / 1000000.0;
        return m_CrossSectionUnit == kUnitMillimetre ? m_Size : -1;
    case PlanarBiaxial: {
        // The section lies across the pull: for axis 1 (Y) it is the X length times the thickness,
        // for the other axis the Y length times the thickness. GetGaugeLength picks the opposite
        // side, so the two must change together. The side is in the length unit, the thickness in
        // the cross-section unit.
        const double length = axis == 1 ? m_GaugeLength : m_Size;
        if (!set(m_Thickness) || !set(length) || !known(m_CrossSectionUnit) || !known(m_LengthUnit))
            return -1;
        return LengthToMillimetres(m_Thickness, m_CrossSectionUnit) *
               LengthToMillimetres(length, m_LengthUnit);
    }
    default:
        return -1;
    }
}

double SpecimenDimensions::GetGaugeLength(int axis) const
{
    // The stored value, not converted to millimetres.
    return m_Shape == PlanarBiaxial && axis == 1 ? m_Size : m_GaugeLength;
}

std::string SpecimenDimensions::ToText() const
{
    // Unit codes are written less 4, and FromText adds the 4 back. "%f" keeps six decimals, so
    // finer fractions are lost on the way.
    return orbisk::FormatC("%d\n%f\t%f\t%d\n%f\t%d\n", m_Shape, m_Size, m_Thickness, m_CrossSectionUnit - 4,
                           m_GaugeLength, m_LengthUnit - 4);
}

SpecimenDimensions SpecimenDimensions::FromText(std::string_view text)
{
    // Tabs, spaces and line ends all separate alike, so the values count by position, not by line.
    std::vector<std::string_view> words;
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < text.size()) {
        while (i < text.size() && blank(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !blank(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    SpecimenDimensions d;
    // Read into a local first, because the stored number needs the offset of 4 before it is a unit
    // code. Members behind the stopping point keep their defaults, and words after the sixth are
    // ignored.
    int unit = 0;
    // Stops at the first value that is no number, as a stream read would.
    if (words.size() < 1 || !orbisk::ParseInt(words[0], d.m_Shape))
        return d;
    if (words.size() < 2 || !orbisk::ParseDouble(words[1], d.m_Size))
        return d;
    if (words.size() < 3 || !orbisk::ParseDouble(words[2], d.m_Thickness))
        return d;
    if (words.size() < 4 || !orbisk::ParseInt(words[3], unit))
        return d;
    d.m_CrossSectionUnit = unit + 4;
    if (words.size() < 5 || !orbisk::ParseDouble(words[4], d.m_GaugeLength))
        return d;
    if (words.size() < 6 || !orbisk::ParseInt(words[5], unit))
        return d;
    d.m_LengthUnit = unit + 4;
    return d;
}

} // namespace quenmark
