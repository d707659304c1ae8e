#include "review/ui/tracking_template_dialogs.h"

#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "tracking/tracking_settings.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fstream>

namespace review {
namespace {

using TrackingTemplateDialogsTest = orbisk::ScratchFolder;

TEST_F(TrackingTemplateDialogsTest, TemplatesAreTheTrackingSetFilesByName)
{
    const std::filesystem::path folder = m_Folder / "Tracking";
    std::filesystem::create_directories(folder / "Sub.trk");
    for (const char* name : {"Points.TRK", "Grid 5x5.trk", "notes.txt", "Old.trk.bak"})
        std::ofstream(folder / name) << "x";
    orbisk::HeadlessUiService ui;
    CLoadTrackingFromTemplate dialog(m_Folder, "Tracking", ui);
    EXPECT_EQ(dialog.windowTitle(), "Load Tracking Settings From Template");
    EXPECT_EQ(dialog.TemplateFolder(), folder);
    ASSERT_EQ(dialog.Templates()->count(), 2);
    EXPECT_EQ(dialog.Templates()->item(0)->text(), "Grid 5x5");
    EXPECT_EQ(dialog.Templates()->item(1)->text(), "Points");

    dialog.accept();
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Please Select A Template");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.ChosenName(), "");

    dialog.Templates()->setCurrentRow(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenName(), "Points");

    // A missing folder lists nothing.
    CLoadTrackingFromTemplate none(m_Folder, "Nowhere", ui);
    EXPECT_EQ(none.Templates()->count(), 0);
}

TEST(AdvancedTrackingSettingsDlg, ResetThenCancelLeavesTheProfileAndTheRecordAtItsDefaults)
{
    orbisk::InMemorySettingsStore profile;
    orbisk::TrackingSettings settings(profile);
    settings.m_ApplyPreProcessing = true;
    settings.m_UseMultiThreadTracking = false;
    settings.m_PointsOperation = 1;
    CAdvancedTrackingSettingsDlg dialog(settings, profile);
    EXPECT_TRUE(dialog.PreProcessing()->isChecked());
    dialog.ResetDefaults();
    EXPECT_FALSE(dialog.PreProcessing()->isChecked());
    dialog.reject();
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
    for (const auto& [key, value] : expected)
        EXPECT_EQ(profile.GetInt(orbisk::TrackingSettings::kSection, key, -1), value) << key;
    EXPECT_TRUE(settings.m_EnableRotation);
    EXPECT_TRUE(settings.m_EnableHybridSource);
}

} // namespace
} // namespace review
