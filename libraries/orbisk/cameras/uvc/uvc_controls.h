#pragma once

#include "cameras/uvc/video_source.h"

#include <cstdint>

namespace orbisk {

// The USB cameras' exposure in codes, each the power of two of the exposure in
// seconds (-5 is 1/32 s), with the shutter in milliseconds the system records
// for a code. The See3CAM stops at -5: every shutter of 20 ms or more is -5.
int32_t ShutterToExposureCode(double milliseconds, bool see3cam);
double ExposureCodeToShutter(int32_t code);
// The code as the device's exposure time, in 100 µs units (at least 1).
int32_t ExposureCodeToUnits(int32_t code);
// The code raised to the lowest and lowered to the highest code whose exposure
// time lies within the device's range (100 µs units).
int32_t ClampExposureCode(int32_t code, const ControlRange& units);
// Focus 0..100 as a device position: 2.5 steps per percent, rounded to the
// device's step, at most its maximum.
int32_t FocusToDevice(uint32_t focus, const ControlRange& range);

} // namespace orbisk
