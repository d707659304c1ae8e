/*
 * Drives the preload dialog against a virtual controller with a single newton axis and a headless
 * message service, so no person has to answer. The controller's motion settings are filled first,
 * the dialog shows them through the model, and accepting writes the edited values back to the same
 * settings.
 */
#include "brascot/ui/preload_settings_dlg.h"

#include "brascot/core/preload_settings_model.h"
#include "devices/axis_unit_code.h"
#include "devices/vt_virtual.h"
#include "platform/headless_ui_service.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace brascot {
namespace {

TEST(CMoveToLoadDlg, OneAxisShowsNewtonsAndMillimetresAndWritesTheRecordBack)
{
    orbisk::vtVirtual controller;
    controller.m_Axes.assign(1, orbisk::ControllerAxis{});
    controller.m_Axes[0].loadUnitMask = orbisk::AxisUnitBit(orbisk::kUnitNewton);
    controller.m_LoadCells[0].capacity = 250.0;
    // With direction -1 the record holds the target negative while the field shows it positive:
    // -1500 reads as 1.5.
    controller.SetAxisDirection(0, -1.0);
    controller.m_MotionSettings.forceTarget = {-1500.0, 0.0};
    controller.m_MotionSettings.travelAllowance = {3000, 1000};
    orbisk::HeadlessUiService ui;
    PreloadSettingsModel model(controller, ui);
    CMoveToLoadDlg dialog(model, ui);
    dialog.show();
    EXPECT_EQ(dialog.LoadLabel()->text(), "Specified Load (N)");
    EXPECT_EQ(dialog.UnitLabel()->text(), "(mm)");
    EXPECT_EQ(dialog.XLoad()->text(), "1.5");
    EXPECT_EQ(dialog.XMaximum()->text(), "3");
    EXPECT_FALSE(dialog.YDirection()->isVisible());
    EXPECT_FALSE(dialog.XApply()->isVisible());

    // 2.6 exceeds the 2.50 limit, so accept() leaves the dialog open and one message is recorded.
    dialog.XLoad()->setText("2.6");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text,
              "Error:  Specified Load\nIs Greater than Load Cell capacity of 2.50N\n");

    // The sign is put back on writing: 2 becomes -2000, and 4 mm becomes 4000.
    dialog.XLoad()->setText("2");
    dialog.XMaximum()->setText("4");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(controller.m_MotionSettings.forceTarget[0], -2000.0);
    EXPECT_EQ(controller.m_MotionSettings.travelAllowance[0], 4000);
    EXPECT_EQ(controller.m_MotionSettings.forceControlAxis[0], 1);
    EXPECT_EQ(controller.m_MotionSettings.forceControlAxis[1], 0);
}

} // namespace
} // namespace brascot
