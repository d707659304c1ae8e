#pragma once

#include <cstdint>
#include <string_view>

namespace orbisk {

// Unit codes of axes and protocol sets. Bit n of an axis' unit mask stands for code n.
enum AxisUnitCode : int32_t
{
    kUnitPercent = 0,
    kUnitMicrometre = 1,
    kUnitMillinewton = 2,
    kUnitMicronewton = 3,
    kUnitMillimetre = 4,
    kUnitNewton = 5,
    kUnitPsi = 6,
    kUnitMmHg = 7,
    kUnitKiloPascal = 8,
    kUnitMegaPascal = 9,
    kUnitDegree = 10,
    kUnitNewtonMillimetre = 11,
    kUnitNewtonMetre = 12,
    kUnitMillilitre = 13,
};

constexpr int kAxisUnitCodeCount = 14;

constexpr bool IsAxisUnitCode(int code)
{
    return code >= 0 && code < kAxisUnitCodeCount;
}

// The mask bit of a unit code.
constexpr uint16_t AxisUnitBit(int code)
{
    return IsAxisUnitCode(code) ? static_cast<uint16_t>(1u << code) : 0;
}

constexpr bool HasAxisUnit(uint16_t mask, int code)
{
    return (mask & AxisUnitBit(code)) != 0;
}

// "%", "um", "mN", "uN", "mm", "N", "psi", "mmHg", "kPa", "MPa", "Deg", "Nmm",
// "Nm", "mL"; empty for any other code.
std::string_view AxisUnitText(int code);

// The code whose text is exactly `text`; -1 when none is.
int AxisUnitFromText(std::string_view text);

} // namespace orbisk
