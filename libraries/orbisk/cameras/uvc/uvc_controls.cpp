/*
 * Converts shutter times to exposure codes and device units, fits codes to a device's range and
 * turns a focus percentage into a device position, with no state kept between calls.
 */
#include "cameras/uvc/uvc_controls.h"

#include <algorithm>
#include <cmath>

namespace orbisk {

namespace {

// Codes a device can be asked for: 1/8192 s to 1 s.
constexpr int32_t kShortestCode = -13;
constexpr int32_t kLongestCode = 0;

} // namespace

int32_t ShutterToExposureCode(double s, bool see3cam)
{
    // The first four bounds are kept in single precision, as the cameras' tables have them.
    const struct
    {
        double below;
        int32_t code;
    } table[] = {{0.15f, -13}, {0.35f, -12}, {0.7f, -11}, {1.6f, -10}, {3, -9},
                 {7, -8},      {12, -7},     {20, -6},    {40, -5}};
    // The bounds rise, so the first row above the shutter decides. For the See3CAM the loop ends
    // at the -6 row: 20 ms or more gives -5.
    for (const auto& row : table) {
        if (s < row.below)
            return row.code;
        if (see3cam && row.code == -6)
            return -5;
    }
    return -4;
}

double ExposureCodeToShutter(int32_t code)
{
    if (code <= -13)
        return 0.1f;
    switch (code) {
    case -12:
        return 0.2f;
    case -11:
        return 0.5;
    case -10:
        return 1;
    case -9:
        return 2;
    case -8:
        return 4;
    case -7:
        return 8;
    case -6:
        return 15;
    default:
        return 30;
    }
}

int32_t ExposureCodeToUnits(int32_t code)
{
    const int32_t c = std::clamp(code, kShortestCode, kLongestCode);
    return std::max(1, static_cast<int32_t>(std::lround(std::ldexp(10000.0, c))));
}

int32_t ClampExposureCode(int32_t code, const ControlRange& units)
{
    int32_t lowest = kShortestCode;
    // Units grow with the code, so the first one reaching the minimum is the lowest allowed. A
    // minimum of 5 gives -11.
    while (lowest < kLongestCode && ExposureCodeToUnits(lowest) < units.minimum)
        ++lowest;
    int32_t highest = kLongestCode;
    while (highest > lowest && ExposureCodeToUnits(highest) > units.maximum)
        --highest;
    return std::min(std::max(code, lowest), highest);
}

int32_t FocusToDevice(uint32_t focus, const ControlRange& range)
{
    const int32_t step = std::max(range.step, 1);
    const auto t = static_cast<int32_t>(2.5 * std::min<uint32_t>(focus, 100));
    // Adding half a step before the division rounds to the nearest step: with step 5, 225 becomes
    // 227 / 5 = 45 steps, again 225.
    return std::min(step * ((step / 2 + t) / step), range.maximum);
}

} // namespace orbisk
