/*
 * Checks the layout for one axis and for no controller, then follows an applied colour and range
 * from the controls through the settings into a profile file and back. The file is read by a
 * second store, so the values must really have been written to disk.
 */
#include "review/ui/data_overlay_dlg.h"

#include "controls/color_button.h"
#include "display/image_view_settings.h"
#include "orbisk-qt/qt_settings_store.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(DataOverlayDlg, AOneAxisMachineHasOneAppearanceGroup)
{
    orbisk::CImageViewSettings settings;
    orbisk::InMemorySettingsStore profile;
    CDataOverlayDlg one(settings, profile, 1);
    EXPECT_EQ(one.windowTitle(), "Data Output Settings");
    EXPECT_EQ(one.FirstGroup()->title(), "Appearance");
    EXPECT_TRUE(one.SecondGroup()->isHidden());
    EXPECT_TRUE(one.ShowFirst()->isHidden());
    // The two show boxes cannot be seen in this layout, yet their forced states must reach the
    // settings.
    one.ApplyToSettings();
    EXPECT_TRUE(settings.m_GraphShowX);
    EXPECT_FALSE(settings.m_GraphShowY);

    // Without a controller: two series.
    CDataOverlayDlg none(settings, profile, 0);
    EXPECT_EQ(none.FirstGroup()->title(), "X Data");
    EXPECT_FALSE(none.SecondGroup()->isHidden());
}

TEST(DataOverlayDlg, AnAppliedBorderColourIsKeptAndCancelAppliesNothing)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("profile.ini");
    orbisk::CImageViewSettings settings;
    {
        // The inner scope destroys this store before another one opens the same file.
        orbisk::QtSettingsStore profile(file);
        CDataOverlayDlg dialog(settings, profile, 2);
        int applied = 0;
        dialog.SetOnApplied([&applied] { ++applied; });
        // A fixed answer replaces the standard colour dialog, which would otherwise wait for a
        // user. It is set after the buttons were built and must still take effect.
        dialog.SetChooseColor([](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); });
        QTest::mouseClick(dialog.BorderColorButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.BorderColorButton()->NormalBackground(), QColor(1, 2, 3));
        dialog.CurrentCycle()->setChecked(true);
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(applied, 1);
        // Red 1 is the low byte, green 2 the middle and blue 3 the high one: 1 + 2 * 256 + 3 *
        // 65536 = 0x030201.
        EXPECT_EQ(settings.m_GraphBorderColor, 0x030201);
        EXPECT_EQ(settings.m_graphRangeType, 1);

        // Built from the settings the first dialog has just changed.
        CDataOverlayDlg reopened(settings, profile, 2);
        EXPECT_EQ(reopened.BorderColorButton()->NormalBackground(), QColor(1, 2, 3));
        // Cancel: neither settings nor profile change.
        reopened.GraphWidth()->setValue(123);
        reopened.reject();
        // The width was not edited before Apply, so 400 is still the initial value, and the
        // cancelled 123 must not replace it.
        EXPECT_EQ(settings.m_GraphSizeX, 400);
    }
    orbisk::QtSettingsStore profile(file);
    const orbisk::CImageViewSettings read(profile);
    EXPECT_EQ(read.m_GraphBorderColor, 0x030201);
    EXPECT_EQ(read.m_graphRangeType, 1);
    EXPECT_EQ(read.m_GraphSizeX, 400);
    EXPECT_EQ(profile.GetString("DisplaySettings", "GraphSizeX", ""), "400");
}

} // namespace
} // namespace review
