#pragma once

#include "devices/controller_command.h"

#include <cstdint>

namespace orbisk {

// One posted request as the manual-control loop executes it: the code and the
// jog fields that were posted with it, read together so that a jog never runs
// with the speed or direction of a later post.
struct ControllerRequest
{
    int32_t code = kCommandNone;
    int32_t jogSpeed = 0;
    uint8_t jogDirection = 0;
    uint8_t jogPair = 0;
    int32_t jogAxisSelector = 0; // request 25: axis 1 when non-zero, else axis 0
    uint32_t jogGeneration = 0;  // tells which post of a jog this is
};

} // namespace orbisk
