#pragma once

#include <cstdint>
#include <optional>

namespace orbisk {

// Whether a count, once rounded, fits a controller's 32-bit counter.
bool FitsCounter(double counts);

// A value in controller counts, rounded to the nearest count. A value that is
// not finite or lies beyond what a 32-bit counter holds gives none and a log
// line naming `what`: converted, it would wrap into a command.
std::optional<int64_t> CounterValue(double counts, const char* what);

} // namespace orbisk
