/*
 * Runs both conversions over ordinary, halfway, out of range, infinite and not-a-number values.
 */
#include "platform/saturated_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orbisk {
namespace {

TEST(SaturatedInt, EveryRealGivesADefinedInteger)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        int32_t truncated;
        int32_t rounded;
    };
    // Halves go up: -2.5 + 0.5 is -2, but -2.6 + 0.5 is -2.1, whose floor is -3. 2147483647.6
    // rounds to 2147483648, one past the range, and is clamped back.
    const Case cases[] = {
        {2.5, 2, 3},
        {-2.5, -2, -2},
        {-2.6, -2, -3},
        {2147483647.4, INT32_MAX, INT32_MAX},
        {2147483647.6, INT32_MAX, INT32_MAX},
        {-2147483648.9, INT32_MIN, INT32_MIN},
        {1e39, INT32_MAX, INT32_MAX},
        {-1e39, INT32_MIN, INT32_MIN},
        {inf, INT32_MAX, INT32_MAX},
        {-inf, INT32_MIN, INT32_MIN},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatedInt32(c.value), c.truncated) << c.value;
        EXPECT_EQ(RoundedInt32(c.value), c.rounded) << c.value;
    }
}

} // namespace
} // namespace orbisk
