#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orbisk {

// Channel mask bits of an axis.
constexpr uint8_t kAxisPositionChannel = 0x1; // position channel, displacement control
constexpr uint8_t kAxisLoadChannel = 0x2;     // load channel, force control
constexpr uint8_t kAxisStrainFromImage = 0x4;
constexpr uint8_t kAxisForceFromImage = 0x8;

// Source kinds as the controller reports them; motor operations act only on kind 0.
constexpr int32_t kAxisSourceLoadCell = 0;
constexpr int32_t kAxisSourceAnalogue = 5;

// One entry of a controller's axis table.
struct ControllerAxis
{
    static constexpr std::size_t kMaxNameLength = 15;

    std::string name; // at most kMaxNameLength characters ("X", "Stretch", "Inflate", ...)
    int32_t sourceKind = 0;
    uint8_t axisIndex = 0;
    uint8_t motorIndex = 0;
    uint8_t channelMask = 0;
    uint16_t positionUnitMask = 0; // bit n: AxisUnitCode n
    uint16_t loadUnitMask = 0;     // bit n: AxisUnitCode n
    uint8_t axisFlag = 0;          // a further per-axis byte of the controller, kept and logged

    // Stores the name cut to kMaxNameLength characters.
    void SetName(std::string_view text);

    bool HasPositionChannel() const { return (channelMask & kAxisPositionChannel) != 0; }
    bool HasLoadChannel() const { return (channelMask & kAxisLoadChannel) != 0; }

    bool operator==(const ControllerAxis&) const = default;
};

// The unit in which the axis shows positions: the first of mm, um, Deg, mL in its
// position-unit mask; -1 without a position channel or without any of them.
int ControllerAxisPositionUnit(const ControllerAxis& axis);

// The unit in which the axis shows loads: the first of N, mN, mmHg, psi, kPa, MPa,
// Nmm, Nm in its load-unit mask; -1 without a load channel or without any of them.
int ControllerAxisLoadUnit(const ControllerAxis& axis);

// The load unit of an axis from its load-unit mask alone, whatever its
// channels: the first of mN, N, uN, psi, mmHg, kPa, MPa, Nmm, Nm; mN when the
// mask names none of them.
int ControllerAxisLoadUnitOrDefault(const ControllerAxis& axis);

} // namespace orbisk
