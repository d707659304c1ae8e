/*
 * Scales, truncates and clamps in double, so the final cast stays within int.
 */
#include "brascot/core/whole_units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brascot {

int WholeUnits(double shown, double factor)
{
    constexpr double kLargest = std::numeric_limits<int32_t>::max();
    const double value = std::trunc(shown * factor);
    // Written negated so that NaN, too, gives the lower limit.
    if (!(value > -kLargest))
        return -std::numeric_limits<int32_t>::max();
    return static_cast<int>(std::min(value, kLargest));
}

} // namespace brascot
