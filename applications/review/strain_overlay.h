#pragma once

#include "review/object_data.h"

#include "display/resize_rect.h"

#include <optional>
#include <string>

namespace orbisk {
class CImageViewSettings;
}

namespace review {

// The contour colour of `value` on the settings' scale: ten fixed bands over
// m_ContourValMin..Max, or the colour of a wavelength between
// m_ContourWavelengthMin and Max (in m_ContourNumIncrements steps when asked).
orbisk::ColorRef WavelengthToColour(double value, const orbisk::CImageViewSettings& settings);

// What the strain overlay shows of a polygon for a strain quantity
// (m_polyDataTextType, 0 to 7): its text and its contour value. Nothing for
// any other quantity.
std::optional<std::string> StrainQuantityText(const ZPoly& poly, int quantity);
std::optional<double> StrainContourValue(const ZPoly& poly, int quantity);

// With m_ContourAutoMinMax set and a quantity of 0 to 5, the contour range
// becomes that quantity of the structure's maximum and minimum records.
void ApplyAutomaticContourRange(const objectdata& structure, orbisk::CImageViewSettings& settings);

} // namespace review
