#pragma once

#include "platform/checked_integer.h"

#include <array>
#include <cstdint>
#include <optional>

namespace orbisk {

// The motion-control values of a controller (force control, velocity and
// acceleration codes, preload). A controller keeps the configured record and a
// working copy.
struct MotionSettings
{
    int32_t firstValue = 2; // first value of the force-control command
    int32_t kx = 100;       // force-control gain of X, on a gain scale of 100
    int32_t ky = 100;       // force-control gain of Y
    int32_t tolerance = 3;  // mN
    int32_t settlingFrames = 5;
    std::array<int32_t, 6> velocity{8, 8, 8, 8, 8, 8};           // 1 to 10, per axis
    int32_t gainScale = 100;                                     // percent
    std::array<int32_t, 6> acceleration{10, 10, 10, 10, 10, 10}; // 1 to 10, per axis
    std::array<uint8_t, 2> forceControlAxis{1, 1};
    std::array<double, 2> forceTarget{0.0, 0.0};        // mN, preload targets of X and Y
    std::array<int32_t, 2> travelAllowance{1000, 1000}; // um a size may move during a preload
    float allowableTime = 10.0f;                        // s, longest preload

    bool operator==(const MotionSettings&) const = default;
};

// A force-control gain given on a gain scale of `scale` percent, on the scale
// of 100 (rounded half up); none when the result is no int32.
inline std::optional<int32_t> GainOnFullScale(int32_t gain, int32_t scale)
{
    return CheckedInteger<int32_t>(gain * 100.0 / scale, Rounding::HalfUp);
}

} // namespace orbisk
