/*
 * Checks how calibration limits are read from profile text and which ranges are accepted, using an
 * in-memory profile and a user interface that records its messages.
 */
#include "brascot/core/cal_range_values.h"

#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

constexpr const char* kSection = "CalibrationSettings";

TEST(CalRangeValues, ReadsTheProfileAsTheCLibraryReadsNumbers)
{
    orbisk::InMemorySettingsStore profile;
    // With no keys stored, the fallback texts are parsed.
    EXPECT_EQ(CalRangeValues(profile).Values(), (std::array<double, 4>{0.0, 1000.0, 300.0, 1000.0}));

    profile.SetString(kSection, "XMin", " 12.5abc");
    // A stored text without a number gives 0, not the fallback 1000, which serves only a missing
    // key.
    profile.SetString(kSection, "XMax", "abc");
    profile.SetString(kSection, "YMin", "-4");
    profile.SetString(kSection, "YMax", "2e3");
    EXPECT_EQ(CalRangeValues(profile).Values(), (std::array<double, 4>{12.5, 0.0, -4.0, 2000.0}));
}

TEST(CalRangeValues, WritesAcceptedRangesAndRefusesEmptyOnes)
{
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    CalRangeValues values(profile);
    // The first case has equal Y limits, 500 - 500 = 0; the second has X reversed, 5 - 10 = -5.
    for (const std::array<double, 4>& refused :
         {std::array<double, 4>{0, 1000, 500, 500}, std::array<double, 4>{10, 5, 300, 1000}}) {
        EXPECT_FALSE(values.Accept(refused, ui));
        EXPECT_EQ(ui.Questions().back().text, "Error: Maximum must be greater than Minimum");
        // XMin is the first key Accept writes, so its absence shows that saving never began.
        EXPECT_FALSE(profile.Contains(kSection, "XMin"));
    }
    ASSERT_TRUE(values.Accept({0, 1000, 300, 1000}, ui));
    // Still the two refusals: accepting adds no message.
    EXPECT_EQ(ui.Questions().size(), 2u);
    EXPECT_EQ(profile.GetString(kSection, "XMin", ""), "0.000000");
    EXPECT_EQ(profile.GetString(kSection, "XMax", ""), "1000.000000");
    EXPECT_EQ(profile.GetString(kSection, "YMin", ""), "300.000000");
    EXPECT_EQ(profile.GetString(kSection, "YMax", ""), "1000.000000");
    EXPECT_EQ(values.Values(), (std::array<double, 4>{0, 1000, 300, 1000}));
}

} // namespace
} // namespace brascot
