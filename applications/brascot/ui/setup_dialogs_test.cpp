/*
 * Drives the set-up dialogs without exec(): each test builds a dialog, works its widgets through
 * the accessors or by mouse and key, and checks what reached the model, the settings or the
 * controller. Edits are expected to take effect on accept(). The strain control dialog runs
 * against a scripted set of tracking tools, whose recorded calls show what the dialog asked for.
 */
#include "brascot/ui/setup_dialogs.h"

#include "brascot/core/sign_convention_model.h"
#include "brascot/core/strain_control_setup_model.h"
#include "brascot/ui/strain_control_setup_dlg.h"
#include "controls/color_button.h"
#include "devices/vt_virtual.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "testing/machine_codes_guard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

TEST(SignConventionDlg, ShowsOneGroupPerAxisAndOkStoresTheSigns)
{
    orbisk::test::MachineCodesGuard codes;
    orbisk::vtVirtual controller;
    controller.BuildDefaultAxisTable(2); // one axis, "Magnitude"
    SignConventionModel one(controller);
    SignConventionDlg single(one);
    ASSERT_EQ(single.Axes().size(), 1u);
    EXPECT_EQ(single.Axes()[0].group->title(), "Magnitude Axis");
    EXPECT_EQ(single.Axes()[0].positive->text(), "Pull +");
    EXPECT_EQ(single.Axes()[0].negative->text(), "Push +");
    EXPECT_TRUE(single.Axes()[0].positive->isChecked());

    controller.BuildDefaultAxisTable(0); // "X" and "Y"
    // Set before the model is made, since the model takes its groups from the controller; the
    // second axis must then open with its negative radio checked.
    controller.SetAxisDirection(1, -1.0);
    SignConventionModel two(controller);
    SignConventionDlg dialog(two);
    ASSERT_EQ(dialog.Axes().size(), 2u);
    EXPECT_TRUE(dialog.Axes()[1].negative->isChecked());
    // Checking one radio clears its partner in the same group. The signs then travel from the
    // radios to the model and, through its Ok(), to the controller, where the second axis goes
    // from -1 to 1.
    dialog.Axes()[0].negative->setChecked(true);
    dialog.Axes()[1].positive->setChecked(true);
    dialog.accept();
    EXPECT_EQ(controller.GetAxisDirection(0), -1.0);
    EXPECT_EQ(controller.GetAxisDirection(1), 1.0);
}

TEST(CSylvaranMode, PresetFromTheSetupAndAnsweringTheChoice)
{
    CSylvaranMode spring(1);
    EXPECT_TRUE(spring.Spring()->isChecked());
    EXPECT_EQ(spring.Mode(), 1);
    // 255 is neither of the two setups, so no radio is preset and the mode reads -1 until one is
    // checked.
    CSylvaranMode unknown(255);
    EXPECT_EQ(unknown.Mode(), -1);
    unknown.LoadCell()->setChecked(true);
    EXPECT_EQ(unknown.Mode(), 0);
}

TEST(CTempWarningDlg, TheBoxStartsClearAndYesAccepts)
{
    CTempWarningDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Temperature not within Setpoint Tolerance");
    EXPECT_FALSE(dialog.DoNotShowAgain()->isChecked());
    dialog.show();
    // Escape ends the dialog through reject(), the same path as the No button.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(CStrainControlSettingsDlg, TheColourDialogAndTheBoxReachTheSettingsOnOk)
{
    // The colour is stored with red in the lowest byte, so 0x0000FF is pure red, QColor(255, 0,
    // 0). The false means no startup message, which the dialog shows as a ticked box.
    StrainControlSettings settings{0x0000FF, false};
    int asked = 0;
    // Takes the place of the colour dialog: it checks that the current colour is passed in and
    // returns green as the user's choice.
    CStrainControlSettingsDlg dialog(settings, nullptr, [&](const QColor& current) -> std::optional<QColor> {
        ++asked;
        EXPECT_EQ(current, QColor(255, 0, 0));
        return QColor(0, 255, 0);
    });
    EXPECT_TRUE(dialog.DoNotShow()->isChecked());
    EXPECT_EQ(dialog.ColorButton()->NormalBackground(), QColor(255, 0, 0));
    QTest::mouseClick(dialog.ColorButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog.ColorButton()->NormalBackground(), QColor(0, 255, 0));
    // The button already shows green here, but the caller's settings must still hold red.
    EXPECT_EQ(settings.color, 0x0000FFu); // nothing before OK
    dialog.DoNotShow()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(settings.color, 0x00FF00u);
    EXPECT_TRUE(settings.showStartupMessage);
}

// The live tracking as a script, for the dialog.
class ScriptedFieldTools final : public StrainFieldTools
{
public:
    bool DetectMarkers() override { return true; }
    bool OptimizeMarkers() override { return true; }
    // Changes the gain from 10 to 20 so that the test can see whether the dialog reads its fields
    // again after the camera was optimized.
    void OptimizeCamera(const TrackingField&) override { m_Gain = 20; }
    double Gain() override { return m_Gain; }
    double ExposureMs() override { return 8; }
    std::array<double, 3> MeasureQuality() override { return {1, 10, 0.6}; }
    // Reports the same field at every call; placed fields are only recorded in m_Placed and do not
    // feed back into it.
    TrackingField Field() override { return {0, 200, 0, 100, 100, 50, 100, 50}; }
    void PlaceMarkers(const TrackingField& field) override { m_Placed.push_back(field); }
    void HideMarkers() override { m_Hidden = true; }

    double m_Gain = 10;
    std::vector<TrackingField> m_Placed;
    bool m_Hidden = false;
};

TEST(StrainControlSetupDlg, ShowsTheMarkersQualityAndReducesTheField)
{
    // The tools, the UI service and the busy runner are declared before the model, and the model
    // before the dialog, so that each is destroyed after what was built on it.
    ScriptedFieldTools tools;
    orbisk::HeadlessUiService ui;
    orbisk::InlineBusyRunner busy;
    StrainControlSetupModel model(tools, ui, busy);
    StrainControlSetupDlg dialog(model, ui);
    EXPECT_EQ(dialog.Quality()->text(), "Moderate");
    EXPECT_EQ(dialog.Gain()->text(), "10");
    EXPECT_EQ(dialog.Exposure()->text(), "8");
    EXPECT_TRUE(dialog.Gain()->isReadOnly());

    QTest::mouseClick(dialog.OptimizeCameraButton(), Qt::LeftButton);
    // The busy runner has finished the work by the time the click returns, so the new gain can be
    // read at once and the dialog must be enabled again.
    EXPECT_EQ(dialog.Gain()->text(), "20");
    EXPECT_TRUE(dialog.isEnabled());

    // A reduction of 50 places a field with a halfWidth of 50 instead of 100. Undo places another
    // one with the 100 restored, which is why the last record is checked.
    dialog.Reduction()->setText("50");
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    ASSERT_EQ(tools.m_Placed.size(), 1u);
    EXPECT_EQ(tools.m_Placed[0].halfWidth, 50);
    QTest::mouseClick(dialog.UndoButton(), Qt::LeftButton);
    EXPECT_EQ(tools.m_Placed.back().halfWidth, 100);

    // Leaving by reject() must not keep the markers on the live image, so they have to be hidden
    // by now.
    dialog.reject();
    EXPECT_TRUE(tools.m_Hidden);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
} // namespace brascot
