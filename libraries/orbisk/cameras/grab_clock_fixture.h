#pragma once

#include "cameras/camera.h"
#include "platform/clock.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace orbisk {

// Tests of the grab thread run it on a manual clock: each frame is grabbed only
// when the test moves the clock on, so the stamps are exact under any load.
// Waits (generously bounded) until the camera has grabbed into `slot`.
inline bool WaitForGrab(const Camera& camera, int32_t slot)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (camera.GetLastGrabbed() != slot) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Moves the clock one period on and waits for the next grab into `slot`.
inline bool GrabAfterOnePeriod(const Camera& camera, ManualClock& clock, int64_t periodMs, int32_t slot)
{
    clock.Advance(periodMs);
    return WaitForGrab(camera, slot);
}

} // namespace orbisk
