/*
 * Checks UnitTextScaleFactor against a table: 1000 for MPa, mm, N and mL, 0.001 for uN, and 1 for
 * the remaining texts, the empty one included.
 */
#include "collections/multi_set_protocol.h"

#include <gtest/gtest.h>

#include <utility>

namespace orbisk {
namespace {

TEST(UnitTextScaleFactor, EnteredMagnitudesBecomeMicrometresAndMillinewtons)
{
    const std::pair<const char*, double> cases[] = {
        {"InvalidUnits", 1.0}, {"", 1.0},    {"kPa", 1.0},  {"um", 1.0},  {"mN", 1.0},   {"Deg", 1.0},
        {"MPa", 1000.0},       {"mm", 1000}, {"N", 1000.0}, {"mL", 1000}, {"uN", 0.001},
    };
    for (const auto& [text, factor] : cases)
        EXPECT_DOUBLE_EQ(UnitTextScaleFactor(text), factor) << text;
}

} // namespace
} // namespace orbisk
