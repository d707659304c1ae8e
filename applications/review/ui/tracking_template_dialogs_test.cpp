/*
 * Builds the dialog on a seeded settings record and an in-memory profile without showing it, then
 * compares what reached the record with what reached the profile. Reset followed by reject() must
 * change the record alone, while accept() must write both.
 */
#include "review/ui/tracking_template_dialogs.h"

#include "platform/settings_store.h"
#include "tracking/tracking_settings.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(AdvancedTrackingSettingsDlg, ResetThenCancelLeavesTheProfileAndTheRecordAtItsDefaults)
{
    orbisk::InMemorySettingsStore profile;
    orbisk::TrackingSettings settings(profile);
    settings.m_ApplyPreProcessing = true;
    settings.m_UseMultiThreadTracking = false;
    settings.m_PointsOperation = 1;
    // The record is seeded before the dialog is built, because the check marks are expected to
    // come from it at construction.
    CAdvancedTrackingSettingsDlg dialog(settings, profile);
    EXPECT_TRUE(dialog.PreProcessing()->isChecked());
    dialog.ResetDefaults();
    EXPECT_FALSE(dialog.PreProcessing()->isChecked());
    dialog.reject();
    // The key's absence is checked, since a written default would read back like a missing key.
    EXPECT_FALSE(profile.Contains(orbisk::TrackingSettings::kSection, "m_applyPreProcessing"));
    EXPECT_FALSE(settings.m_ApplyPreProcessing);
    EXPECT_TRUE(settings.m_UseMultiThreadTracking);
    EXPECT_EQ(settings.m_PointsOperation, 0);
}

TEST(AdvancedTrackingSettingsDlg, SetAsDefaultWritesAllEightWithTheHiddenOnesUnchanged)
{
    orbisk::InMemorySettingsStore profile;
    orbisk::TrackingSettings settings(profile);
    settings.m_EnableRotation = true;
    settings.m_EnableHybridSource = true;
    CAdvancedTrackingSettingsDlg dialog(settings, profile);
    dialog.NameFromFolder()->setChecked(true);
    dialog.AddPoints()->setChecked(true);
    dialog.Pyramid()->setChecked(true);
    dialog.accept();
    const std::pair<const char*, int> expected[] = {
        {"m_PointsOperation", 1},        {"m_trackingNamePref", 1},   {"m_imagesPref", 0},
        {"m_enableRotation", 1},         {"m_enableHybridSource", 1}, {"m_applyPreProcessing", 0},
        {"m_useMultiThreadTracking", 1}, {"m_usePyramidTracking", 1},
    };
    // The fallback -1 differs from both expected values, 0 and 1, so a key that was never written
    // fails.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(profile.GetInt(orbisk::TrackingSettings::kSection, key, -1), value) << key;
    EXPECT_TRUE(settings.m_EnableRotation);
    EXPECT_TRUE(settings.m_EnableHybridSource);
}

} // namespace
} // namespace review
