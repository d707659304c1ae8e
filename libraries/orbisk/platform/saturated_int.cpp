/*
 * Clamps before the cast, as both limits are exact doubles; not-a-number goes first, because
 * clamping would let it through.
 */
#include "platform/saturated_int.h"

#include <algorithm>
#include <cmath>

namespace orbisk {

int32_t SaturatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(
        std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int32_t RoundedInt32(double value)
{
    return SaturatedInt32(std::floor(value + 0.5));
}

} // namespace orbisk
