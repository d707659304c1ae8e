#pragma once

// Helpers the device tests share.
#include "devices/controller_axis.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orbisk::test {

// An axis measuring `channels` in the given position and load units.
inline ControllerAxis AxisWithUnits(uint8_t channels, uint16_t positionUnits, uint16_t loadUnits)
{
    ControllerAxis axis;
    axis.channelMask = channels;
    axis.positionUnitMask = positionUnits;
    axis.loadUnitMask = loadUnits;
    return axis;
}

// What a device reported to its window: each report's code and text, in order.
using Reports = std::vector<std::pair<int, std::string>>;

// A device's report callback that adds each report to the Reports its user
// data points to.
inline void CollectReport(std::string text, int code, void* reports)
{
    static_cast<Reports*>(reports)->emplace_back(code, std::move(text));
}

} // namespace orbisk::test
