#pragma once

#include <cstdint>

namespace orbisk {

// A real as a 32-bit integer without undefined behaviour: truncated toward
// zero, a value beyond the range gives its nearest end, not-a-number gives 0.
// For values that come from a file or a device, where any bit pattern may
// arrive.
int32_t SaturatedInt32(double value);
// The same, rounded half up (floor(value + 0.5)) first.
int32_t RoundedInt32(double value);

} // namespace orbisk
