/*
 * Converts between unit codes and their texts through one table indexed by the code, so its
 * entries must stay in AxisUnitCode order.
 */
#include "devices/axis_unit_code.h"

#include <array>

namespace orbisk {

namespace {

constexpr std::array<std::string_view, kAxisUnitCodeCount> kUnitTexts = {
    "%", "um", "mN", "uN", "mm", "N", "psi", "mmHg", "kPa", "MPa", "Deg", "Nmm", "Nm", "mL"};

} // namespace

std::string_view AxisUnitText(int code)
{
    return IsAxisUnitCode(code) ? kUnitTexts[code] : std::string_view();
}

int AxisUnitFromText(std::string_view text)
{
    // The match is exact and case-sensitive, so "mL" gives 13.
    for (int code = 0; code < kAxisUnitCodeCount; ++code) {
        if (kUnitTexts[code] == text) {
            return code;
        }
    }
    return -1;
}

} // namespace orbisk
