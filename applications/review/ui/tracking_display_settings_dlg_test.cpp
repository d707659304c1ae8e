/*
 * Drives the display settings dialog without showing it and checks what reaches the settings
 * object and an in-memory profile. The first test runs reject, Apply and OK in turn over the same
 * two stores, so each stage starts from what the previous one left. The second checks only the
 * label text chosen at construction.
 */
#include "review/ui/tracking_display_settings_dlg.h"

#include "display/image_view_settings.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace review {
namespace {

// Finds the n-th button, counting from 0, whose text is "Color". The && raises seen only for
// matching buttons, so others do not shift the count. Returns null when there are too few.
QPushButton* ColourButton(QDialog& dialog, int n)
{
    int seen = 0;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Color" && seen++ == n)
            return button;
    }
    return nullptr;
}

TEST(TrackingDisplaySettingsDlg, CancelKeepsSettingsAndProfileApplyAndOkStoreThem)
{
    orbisk::CImageViewSettings settings;
    orbisk::InMemorySettingsStore profile;
    int redraws = 0;
    {
        CTrackingDisplaySettingsDlg dialog(settings, profile);
        EXPECT_EQ(dialog.windowTitle(), "Tracking Display Settings");
        dialog.SetChooseColor([](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); });
        ASSERT_NE(ColourButton(dialog, 0), nullptr);
        ColourButton(dialog, 0)->click();
        dialog.VertexRadius()->setValue(9);
        dialog.reject();
    }
    // Comparing with a freshly built settings object keeps the default radius out of the test.
    EXPECT_EQ(settings.m_nVertexRadius, orbisk::CImageViewSettings().m_nVertexRadius);
    EXPECT_FALSE(profile.Contains("DisplaySettings", "m_nVertexRadius"));

    CTrackingDisplaySettingsDlg dialog(settings, profile);
    dialog.SetOnApplied([&redraws] { ++redraws; });
    dialog.VertexRadius()->setValue(9);
    dialog.ShowNodeIds()->setChecked(true);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Apply")
            button->click();
    }
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(settings.m_nVertexRadius, 9);
    // The fallback of 0 differs from the expected 9, so a key that was not written fails the
    // check.
    EXPECT_EQ(profile.GetInt("DisplaySettings", "m_nVertexRadius", 0), 9);
    EXPECT_EQ(profile.GetInt("DisplaySettings", "m_displayNodeIDs", 0), 1);
    // The width changes after Apply has run, so finding 5 in the profile proves that accept()
    // stored it.
    dialog.LineWidth()->setValue(5);
    dialog.accept();
    EXPECT_EQ(profile.GetInt("DisplaySettings", "m_nLineWidth", 0), 5);
}

TEST(TrackingDisplaySettingsDlg, TheAnalysisProgramCallsThePointSizeADiameter)
{
    orbisk::CImageViewSettings settings;
    orbisk::InMemorySettingsStore profile;
    const auto labels = [](QDialog& dialog) {
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    CTrackingDisplaySettingsDlg control(settings, profile);
    EXPECT_TRUE(labels(control).contains("Radius (pixels)"));
    CTrackingDisplaySettingsDlg analysis(settings, profile, nullptr, "Diameter (pixels)");
    EXPECT_TRUE(labels(analysis).contains("Diameter (pixels)"));
}

} // namespace
} // namespace review
