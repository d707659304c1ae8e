#pragma once

#include <array>
#include <cstdint>

namespace orbisk {

// One closed loop of an axis as the controller tunes it: its mode, gains and factor.
struct LoopSettings
{
    int32_t mode = 255; // 255: not read yet
    std::array<double, 3> gains{};
    double factor = 1.0;
    bool operator==(const LoopSettings&) const = default;
};

// The displacement loop and the load loop of one axis.
struct AxisLoops
{
    LoopSettings position;
    LoopSettings load;
    bool operator==(const AxisLoops&) const = default;
};

} // namespace orbisk
