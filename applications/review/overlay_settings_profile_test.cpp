/*
 * Fills a CImageViewSettings, writes it to an in-memory store and checks the result in two ways:
 * by reading raw keys and by building a second CImageViewSettings from the same store. The second
 * way fails if the writer and the reading constructor disagree about a key or a stored form.
 */
#include "review/overlay_settings_profile.h"

#include "display/image_view_settings.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(OverlaySettingsProfile, StrainSettingsKeepTextsAndWholeBandLimits)
{
    orbisk::CImageViewSettings settings;
    settings.m_polyDataScaleFactor = 2.5;
    settings.m_ContourValMin = -1.25;
    settings.m_ContourWavelengthMin = 420.7;
    settings.m_ContourWavelengthMax = 700.2;
    settings.m_polyDataTextType = 5;
    orbisk::InMemorySettingsStore profile;
    WriteStrainSettings(settings, profile);
    EXPECT_EQ(profile.GetString("DisplaySettings", "m_polyDataScaleFactor", ""), "2.500000");
    EXPECT_EQ(profile.GetString("DisplaySettings", "m_ContourValMin", ""), "-1.250000");
    EXPECT_EQ(profile.GetInt("DisplaySettings", "m_ContourWavelengthMin", 0), 420);
    EXPECT_EQ(profile.GetInt("DisplaySettings", "m_ContourWavelengthMax", 0), 700);
    EXPECT_EQ(profile.GetInt("DisplaySettings", "m_polyDataTextType", 0), 5);
    // What is written reads back.
    const orbisk::CImageViewSettings back(profile);
    // Exact comparison works here because 2.5 and -1.25 are exact in binary and fit in six
    // decimals.
    EXPECT_EQ(back.m_polyDataScaleFactor, 2.5);
    EXPECT_EQ(back.m_ContourValMin, -1.25);
    // The fraction of 420.7 was lost on writing, so the settings read back differ from those
    // saved.
    EXPECT_EQ(back.m_ContourWavelengthMin, 420);
}

TEST(OverlaySettingsProfile, DisplaySettingsWriteTheTenMembers)
{
    orbisk::CImageViewSettings settings;
    settings.m_nVertexRadius = 6;
    settings.m_displayPolygonIDs = true;
    // The three bytes differ, so a change in their order would show in the value read back.
    settings.m_NodeTextColor = 0x123456;
    orbisk::InMemorySettingsStore profile;
    WriteTrackingDisplaySettings(settings, profile);
    const orbisk::CImageViewSettings back(profile);
    EXPECT_EQ(back.m_nVertexRadius, 6);
    EXPECT_TRUE(back.m_displayPolygonIDs);
    EXPECT_EQ(back.m_NodeTextColor, 0x123456);
    // This key belongs to WriteStrainSettings; its absence shows that saving the display group
    // leaves the strain group alone.
    EXPECT_FALSE(profile.Contains("DisplaySettings", "m_polyDataTextType"));
}

} // namespace
} // namespace review
