/*
 * Checks CheckedInteger first on values that fit, for each way of rounding, then on both sides of
 * the ends of several integer types. Rounding comes before the range test, so one real can be
 * taken under one mode and refused under another. Infinities and NaN must give nothing.
 */
#include "platform/checked_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orbisk {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

TEST(CheckedInteger, RoundsAsAsked)
{
    struct Case
    {
        double value;
        Rounding rounding;
        int32_t expected;
    };
    const Case cases[] = {
        {2.7, Rounding::TowardZero, 2},  {-2.7, Rounding::TowardZero, -2}, {2.5, Rounding::HalfUp, 3},
        {-2.5, Rounding::HalfUp, -2},    {-2.6, Rounding::HalfUp, -3},     {2.5, Rounding::HalfAway, 3},
        {-2.5, Rounding::HalfAway, -3},  {-2.1, Rounding::Down, -3},       {2.1, Rounding::Up, 3},
        {-0.4, Rounding::TowardZero, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckedInteger<int32_t>(c.value, c.rounding), c.expected) << c.value;
}

TEST(CheckedInteger, RefusesWhatTheTypeCannotHold)
{
    // Just inside and just beyond each end, after rounding.
    EXPECT_EQ(CheckedInteger<int32_t>(2147483647.9), INT32_MAX);
    // floor(2147483647.6 + 0.5) is 2147483648, one past INT32_MAX.
    EXPECT_EQ(CheckedInteger<int32_t>(2147483647.6, Rounding::HalfUp), std::nullopt);
    EXPECT_EQ(CheckedInteger<int32_t>(-2147483648.9), INT32_MIN);
    EXPECT_EQ(CheckedInteger<int32_t>(-2147483648.9, Rounding::Down), std::nullopt);
    EXPECT_EQ(CheckedInteger<uint8_t>(255.0), 255);
    EXPECT_EQ(CheckedInteger<uint8_t>(256.0), std::nullopt);
    // Truncated to -0.0, which compares equal to 0 and so passes the lower test.
    EXPECT_EQ(CheckedInteger<uint32_t>(-0.5), 0u);
    EXPECT_EQ(CheckedInteger<uint32_t>(-1.0), std::nullopt);
    EXPECT_EQ(CheckedInteger<int64_t>(-9223372036854775808.0), INT64_MIN);
    // 2^63 as a double equals the exclusive upper bound; INT64_MAX itself has no exact double to
    // test against.
    EXPECT_EQ(CheckedInteger<int64_t>(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(CheckedInteger<uint64_t>(18446744073709551616.0), std::nullopt);
    // The values the readers met: a gain of 3e9, a shutter of 1e10, a time key of 1e11.
    for (double value : {3e9, 1e10, 1e11, -3e9, 1e300, kInf, -kInf, kNaN})
        EXPECT_EQ(CheckedInteger<int32_t>(value, Rounding::HalfUp), std::nullopt) << value;
}

} // namespace
} // namespace orbisk
