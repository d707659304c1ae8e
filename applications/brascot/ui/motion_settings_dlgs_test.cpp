// The motion settings dialogs offscreen: the second generation's against its
// emulator, the older one and "Advanced Settings" on controllers that are not
// connected.
#include "brascot/ui/motion_settings_dlgs.h"

#include "brascot/core/advanced_settings_model.h"
#include "brascot/core/motion_control_model.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "collections/collection_parameters.h"
#include "devices/controller_command.h"
#include "devices/gen1/vt_gen1.h"
#include "testing/emulated/gen2_fixture.h"
#include "testing/machine_codes_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

// Connects a controller object to the emulator, so a test can compare three places: the text in
// the dialog, the record cached in the controller object and the values the emulator holds.
class MotionControlUiTest : public orbisk::Gen2Fixture
{
protected:
    void SetUp() override
    {
        orbisk::Gen2Fixture::SetUp();
        // The emulated machine has to be complete before Connect. The table size is taken last, so
        // that it covers the axes just added.
        Machine([&](emulators::Gen2State& s) {
            s.AddLoadCellAxes(m_AxisCount);
            for (emulators::Gen2Axis& axis : s.axes)
                axis.channelMask = 0xF;
            s.config[31] = static_cast<int32_t>(s.AxisTableBytes().size());
        });
        ASSERT_EQ(m_Controller.Connect(), 1);
        // 0.12345 has more decimals than a field shows, which makes rounding visible, and the
        // factor 2.0 is what K0 displays.
        m_Controller.m_Loops[0].position = {0, {0.12345, 0.5, 0.25}, 2.0};
        m_Controller.m_Loops[0].load = {1, {1.0, 2.0, 3.0}, 1.5};
    }
    // Applies and waits for the controller to be written.
    void Apply(MotionControlSettingsDlg& dialog)
    {
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        // Waiting runs the event loop, which the deferred calls of the write need. An enabled
        // button marks the end; if it was never disabled, the wait passes at once. A failed ASSERT
        // here leaves only this helper, and the test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ApplyButton()->isEnabled(); }, 5000));
    }
    // Gives an empty text when no box has appeared, since back() on an empty list is undefined.
    std::string LastBox() const { return m_Ui.Questions().empty() ? "" : m_Ui.Questions().back().text; }
    double Gain(int loop, int k)
    {
        // -99 stands for a gain the emulator has no entry for. The count check comes first because
        // operator[] on the map would create the entry it is asked about.
        double value = -99.0;
        Machine([&](emulators::Gen2State& s) {
            if (s.controlGains.count({loop, k}) != 0)
                value = s.controlGains[{loop, k}];
        });
        return value;
    }
    int Mode(int loop)
    {
        // The same marker as in Gain: -99 means no mode is stored for this loop.
        int value = -99;
        Machine([&](emulators::Gen2State& s) {
            if (s.controlModes.count(loop) != 0)
                value = s.controlModes[loop];
        });
        return value;
    }

    orbisk::test::MachineCodesGuard m_Codes;
    // SetUp reads this, so a derived fixture must change it before calling the base SetUp;
    // changing it in a test body is too late.
    int m_AxisCount = 3;
    QtDeferredCalls m_Timers;
};

TEST_F(MotionControlUiTest, ShowsTheLoopSetOfTheSourceAndWritesThreeDecimals)
{
    {
        // The inner block ends the lives of dialog and model before the last check, which expects
        // the hold command to be gone once they are.
        MotionControlModel model(m_Controller, m_Timers, m_Ui);
        MotionControlSettingsDlg dialog(model, m_Ui);
        dialog.show();
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        const auto& x = dialog.Axis(0);
        EXPECT_EQ(x.source->count(), 3);
        EXPECT_EQ(x.source->itemText(1), "Force From Image");
        EXPECT_EQ(x.kp->text(), "0.123");
        EXPECT_EQ(x.k0->text(), "2");
        EXPECT_FALSE(x.kp->isEnabled()) << "until advanced settings are edited";

        x.source->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it by hand.
        x.source->activated(2);
        EXPECT_EQ(x.kp->text(), "1") << "the strain-from-image set";
        x.source->setCurrentIndex(1);
        x.source->activated(1);
        EXPECT_EQ(x.kp->text(), "0.123") << "force from image shares the force set";

        dialog.EditAdvanced()->setChecked(true);
        // The source is still Force From Image here, left over from the last activated call.
        EXPECT_FALSE(x.adaptive->isEnabled()) << "only the force source adapts";
        // click() does nothing on a disabled button, so the advanced box has to be ticked before
        // any algorithm is chosen.
        x.pid->click();
        EXPECT_TRUE(x.kp->isEnabled());
        EXPECT_FALSE(x.k0->isEnabled());
        // A zero passes in a gain that the chosen algorithm does not use.
        // CollectsEveryErrorInOneBoxAndChangesNothing puts zeros in the used ones and is refused.
        dialog.Axis(1).k0->setText("0");
        dialog.Axis(1).pid->click(); // K0 = 0 with PID
        dialog.Axis(2).kp->setText("0");
        dialog.Axis(2).adaptive->click(); // Kp = 0 with Adaptive
        Apply(dialog);
        EXPECT_EQ(LastBox(), "Success!");
        // The shown text is what gets written: 0.12345 is displayed as 0.123, and 0.123 arrives at
        // the controller.
        EXPECT_DOUBLE_EQ(Gain(0, 0), 0.123);
        // Mode 1 is PID and mode 0 is Adaptive, as the clicks above and the next two checks show.
        EXPECT_EQ(Mode(0), 1);
        EXPECT_EQ(Mode(1), 1);
        EXPECT_EQ(Mode(2), 0);
        EXPECT_FLOAT_EQ(static_cast<float>(m_Controller.m_Loops[0].position.gains[0]), 0.123f)
            << "the cache is read again";
    }
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
}

TEST_F(MotionControlUiTest, WithoutAdvancedSettingsOnlyTheRecordChanges)
{
    MotionControlModel model(m_Controller, m_Timers, m_Ui);
    MotionControlSettingsDlg dialog(model, m_Ui);
    dialog.show();
    dialog.Axis(1).velocity->setText("3");
    dialog.Axis(2).acceleration->setText("4");
    // Counted after the dialog is open, so that only frames caused by Apply can make a difference.
    const size_t from = FrameCount();
    Apply(dialog);
    EXPECT_EQ(LastBox(), "Success!");
    EXPECT_EQ(FrameCount(), from) << "nothing sent";
    // Velocity and acceleration live in the controller object's record, so they change without a
    // frame to the machine.
    EXPECT_EQ(m_Controller.m_MotionSettings.velocity[1], 3);
    EXPECT_EQ(m_Controller.m_MotionSettings.acceleration[2], 4);
}

TEST_F(MotionControlUiTest, CollectsEveryErrorInOneBoxAndChangesNothing)
{
    MotionControlModel model(m_Controller, m_Timers, m_Ui);
    MotionControlSettingsDlg dialog(model, m_Ui);
    dialog.show();
    dialog.EditAdvanced()->setChecked(true);
    dialog.Axis(0).velocity->setText("0");
    dialog.Axis(1).acceleration->setText("11");
    dialog.Axis(0).pid->click();
    dialog.Axis(0).kp->setText("0");
    dialog.Axis(1).adaptive->click();
    dialog.Axis(1).k0->setText("0");
    dialog.Axis(2).pid->click();
    dialog.Axis(2).kp->setText("0");
    const size_t from = FrameCount();
    // A plain click is enough, because the refusal comes during the click and there is no write to
    // wait for.
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    // Five fields are wrong but four lines appear: Kp is zero on axes 0 and 2, and the same
    // message is given only once. The text does not say which axis is meant.
    EXPECT_EQ(LastBox(), "Error:  Force Control Velocity Must Be Between 1-10\nError:  Acceleration Must Be "
                         "Between 1-10\nError:  Kp Must Be > 0\nError:  K0 Must Be > 0\n");
    EXPECT_EQ(FrameCount(), from);
    // 8 is the velocity from before the refused Apply.
    EXPECT_EQ(m_Controller.m_MotionSettings.velocity[0], 8);
}

TEST_F(MotionControlUiTest, ResetWritesTheDefaultLoopsAndShowsTheReadValues)
{
    MotionControlModel model(m_Controller, m_Timers, m_Ui);
    MotionControlSettingsDlg dialog(model, m_Ui);
    dialog.show();
    dialog.EditAdvanced()->setChecked(true);
    // Changes the gain in the emulator behind the back of the cached copy, so 0.75 can reach the
    // field only if Reset reads the controller again.
    Machine([](emulators::Gen2State& s) { s.controlGains[{0, 0}] = 0.75; });
    QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.IsBusy(); }, 5000));
    // Reset writes modes and gains to these six loops. Loop 0 is not among them, which is why its
    // 0.75 survives to be shown below.
    for (int loop : {10, 11, 12, 30, 31, 32}) {
        EXPECT_EQ(Mode(loop), 0) << loop;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Gain(loop, k), 0.0) << loop;
    }
    // With three axes the loops of a set end at 12, so 13 must have no entry.
    EXPECT_EQ(Mode(13), -99);
    EXPECT_EQ(dialog.Axis(0).kp->text(), "0.75") << "re-read and shown";
    // The factor was 2 in SetUp; Reset puts it back to 1, and K0 shows that.
    EXPECT_EQ(dialog.Axis(0).k0->text(), "1");
    EXPECT_DOUBLE_EQ(m_Controller.m_Loops[2].load.factor, 1.0);
}

TEST_F(MotionControlUiTest, AControllerThatFailsTheWriteIsNoSuccess)
{
    MotionControlModel model(m_Controller, m_Timers, m_Ui);
    MotionControlSettingsDlg dialog(model, m_Ui);
    dialog.show();
    dialog.EditAdvanced()->setChecked(true);
    // Injected after connecting and opening, so that it is the write that fails. Apply still
    // expects the button to come back, so a failed write must end the busy state too.
    m_Emulator.InjectFault(emulators::EmulatorFault::Silence, -1);
    Apply(dialog);
    EXPECT_EQ(LastBox(), "Error: the controller did not accept the settings.");
    // The last box alone would not rule out a success reported before the error, so the whole list
    // is searched.
    for (const auto& box : m_Ui.Questions())
        EXPECT_NE(box.text, "Success!");
}

class OneAxisMotionControlUiTest : public MotionControlUiTest
{
protected:
    void SetUp() override
    {
        m_AxisCount = 1;
        // The system type is assigned after the base SetUp has connected, so that this value wins
        // over anything stored during the connect.
        MotionControlUiTest::SetUp();
        // A uniaxial machine, as the connected controller would report it.
        orbisk::ControllerSystemType = orbisk::kSystemTorvanel;
    }
};

TEST_F(OneAxisMotionControlUiTest, HiddenAxesAreStillCheckedAndTheAccelerationWarningCanBeDeclined)
{
    // Set before the dialog is built, so the hidden field of axis 2 starts at 11, one above the
    // limit. The error below can come only from there.
    m_Controller.m_MotionSettings.velocity[2] = 11;
    {
        MotionControlModel model(m_Controller, m_Timers, m_Ui);
        MotionControlSettingsDlg dialog(model, m_Ui);
        dialog.show();
        EXPECT_TRUE(dialog.Axis(0).group->isVisible());
        EXPECT_FALSE(dialog.Axis(1).group->isVisible());
        EXPECT_FALSE(dialog.Axis(2).group->isVisible());
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(LastBox(), "Error:  Force Control Velocity Must Be Between 1-10\n");
    }
    // Back in range, otherwise the hidden axis would refuse the Apply calls that follow as well.
    m_Controller.m_MotionSettings.velocity[2] = 8;
    MotionControlModel model(m_Controller, m_Timers, m_Ui);
    MotionControlSettingsDlg dialog(model, m_Ui);
    dialog.show();
    // Strain from image of the first axis shows its gains negated.
    dialog.Axis(0).source->setCurrentIndex(2);
    dialog.Axis(0).source->activated(2);
    EXPECT_EQ(dialog.Axis(0).kp->text(), "-1");
    // 9 lies within 1 to 10 and so is no error, but it differs from the stored 10 and brings up
    // the question.
    dialog.Axis(0).acceleration->setText("9");
    // The answer must be queued before the click, because the question is asked while the click is
    // being handled.
    m_Ui.QueueAnswer(orbisk::IDNO);
    const size_t from = FrameCount();
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
    // The second button is the default, so pressing Enter by habit means No.
    EXPECT_EQ(m_Ui.Questions().back().flags,
              orbisk::MB_YESNO | orbisk::MB_ICONQUESTION | orbisk::MB_DEFBUTTON2);
    // rfind with position 0 tests whether the text starts with these words; the rest of the
    // message is left open.
    EXPECT_EQ(LastBox().rfind("Warning: \n\nThe specified acceleration parameter", 0), 0u);
    EXPECT_EQ(m_Controller.m_MotionSettings.acceleration[0], 10);
    EXPECT_EQ(FrameCount(), from);

    // Without this tick only the record would change and no gain would be written. The 9 is still
    // in its field after the No.
    dialog.EditAdvanced()->setChecked(true);
    m_Ui.QueueAnswer(orbisk::IDYES);
    Apply(dialog);
    EXPECT_EQ(m_Controller.m_MotionSettings.acceleration[0], 9);
    // The field shows -1, and the sign is turned again on the way out, so loop 20 receives 1.
    EXPECT_DOUBLE_EQ(Gain(20, 0), 1.0) << "written back with its own sign";
}

// No emulator is needed here: the tests look only at the parameters, the record and the command
// word of a controller object that is never connected.
class OlderMotionSettingsUiTest : public ::testing::Test
{
protected:
    orbisk::test::MachineCodesGuard m_Codes;
    orbisk::CollectionParameters m_Parameters;
    orbisk::vtGen1 m_Controller;
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(OlderMotionSettingsUiTest, RefusesOutOfRangeAndStoresOnOk)
{
    // More than one averaging point shows as a ticked box. Clearing the box later stores 1, which
    // means no averaging.
    m_Parameters.m_NumDataAveragingPoints = 5;
    m_Controller.m_MotionSettings.tolerance = 7;
    AdvancedSettingsGen1Model model(m_Parameters, m_Controller);
    CAdvancedSettingsDlg dialog(model, m_Ui);
    dialog.show();
    EXPECT_TRUE(dialog.Averaging()->isChecked());
    EXPECT_EQ(dialog.Tolerance()->text(), "7");
    EXPECT_EQ(dialog.ToleranceCaption()->text(), "Tolerance (mN)");
    dialog.Velocity()->setText("0");
    dialog.Acceleration()->setText("11");
    // Called directly, as OK would do; the refused values must leave the window on screen.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(
        m_Ui.Questions().back().text,
        "Error:  Force Control Velocity Must Be Between 1-10\nError:  Acceleration Must Be Between 1-10\n");

    dialog.Velocity()->setText("4");
    dialog.Acceleration()->setText("6");
    dialog.Tolerance()->setText("12.5");
    dialog.Averaging()->setChecked(false);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_Controller.m_MotionSettings.velocity[0], 4);
    EXPECT_EQ(m_Controller.m_MotionSettings.acceleration[0], 6);
    // The record holds whole numbers, so 12.5 is stored as 12.
    EXPECT_EQ(m_Controller.m_MotionSettings.tolerance, 12);
    EXPECT_EQ(m_Parameters.m_NumDataAveragingPoints, 1) << "averaging off";
}

TEST_F(OlderMotionSettingsUiTest, AdvancedSettingsStoreTheModeAndPostTheFactoryCompensation)
{
    // Stored values are 0 for off, 1 for always and 2 for auto. Auto is offered only on a Pryllox
    // system, so on a Torvanel a stored 2 opens as enabled and OK turns it into 1, while 0 stays
    // 0.
    struct Case
    {
        int32_t systemType;
        int32_t stored;
        bool enabled;
        // Compared only on a Pryllox system; in the Torvanel rows it has no effect.
        bool autoMode;
        int32_t after; // OK as opened
    } cases[] = {{orbisk::kSystemPryllox, 2, true, true, 2},
                 {orbisk::kSystemPryllox, 1, true, false, 1},
                 {orbisk::kSystemTorvanel, 2, true, true, 1},
                 {orbisk::kSystemTorvanel, 0, false, true, 0}};
    for (const Case& c : cases) {
        // Set before the model and dialog exist, since the choice of visible widgets depends on
        // it.
        orbisk::ControllerSystemType = c.systemType;
        m_Parameters.m_SystemCompensation = c.stored;
        AdvancedSettingsModel model(m_Parameters, &m_Controller);
        AdvancedSettings2Dlg dialog(model, m_Ui);
        dialog.show();
        EXPECT_EQ(dialog.Enable()->isChecked(), c.enabled) << c.stored;
        const bool pryllox = c.systemType == orbisk::kSystemPryllox;
        EXPECT_EQ(dialog.Auto()->isVisible(), pryllox);
        EXPECT_EQ(dialog.CalibrationNote()->isVisible(), !pryllox);
        if (pryllox) {
            EXPECT_EQ(dialog.Auto()->isChecked(), c.autoMode) << c.stored;
        }
        dialog.accept();
        EXPECT_EQ(m_Parameters.m_SystemCompensation, c.after) << c.systemType << " " << c.stored;
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandFactoryStiffness);
        // Cleared so that the next case cannot pass on the command left by this one.
        m_Controller.ClearCommandWord(orbisk::kCommandFactoryStiffness);
    }
    AdvancedSettingsModel model(m_Parameters, &m_Controller);
    AdvancedSettings2Dlg dialog(model, m_Ui);
    QTest::mouseClick(dialog.Help(), Qt::LeftButton);
    EXPECT_EQ(m_Ui.Questions().back().text, AdvancedSettingsModel::kHelpText);
}

} // namespace
} // namespace brascot
