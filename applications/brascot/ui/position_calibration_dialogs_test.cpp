// The custom position and calibration range dialogs offscreen: custom
// positions against the emulated second-generation controller with its
// manual-control loop running, the other controllers' form on a simulated one.
#include "brascot/ui/position_calibration_dialogs.h"

#include "brascot/core/cal_range_values.h"
#include "brascot/core/custom_position_model.h"
#include "brascot/ui/gen2_loop_fixture.h"
#include "devices/controller_command.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

class CustomPositionDlgTest : public Gen2LoopFixture
{
protected:
    // Sets the group's size and waits until the call has run.
    void Set(CustomPositionDlg& dialog, int group, const QString& size)
    {
        dialog.SizeField(group)->setText(size);
        QTest::mouseClick(dialog.SetButton(group), Qt::LeftButton);
        // Straight after the click the hold is only requested; the size is set once the loop has
        // confirmed it.
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        // The dialog enables the button again when the model is no longer busy, so this marks the
        // end of the call. The wait also runs the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.SetButton(group)->isEnabled(); }, 10000));
        // The hold must be given back, or the manual-control loop would stay stopped.
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    }
};

TEST_F(CustomPositionDlgTest, TheMotorReadsTheEnteredSizeThroughTheAxisUnit)
{
    // The state is changed before Connect, so the controller finds this unit and this name when it
    // connects. Axis 0 keeps its name and axis 1 its unit, which gives one changed and one
    // unchanged text in each group.
    Machine([](emulators::Gen2State& s) {
        s.axes[0].positionUnits = 1u << 4; // mm only
        s.axes[1].name = "Shear";
    });
    Connect();
    CustomPositionModel model(&m_Controller, 2, m_Timers);
    CustomPositionDlg dialog(model, true, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.CaptionLabel(0)->text(), "X-Axis");
    EXPECT_EQ(dialog.UnitLabel(0)->text(), "mm");
    EXPECT_EQ(dialog.CaptionLabel(1)->text(), "Shear-Axis");
    EXPECT_EQ(dialog.UnitLabel(1)->text(), "um");

    Set(dialog, 0, "12.5");
    // 12.5 in mm arrives at the motor as 12.5 * 1000 = 12500, while the 8000 entered in um below
    // arrives unscaled.
    EXPECT_NEAR(m_Controller.GetMotorPosition(0), 12500.0, 0.05);
    Set(dialog, 1, "8000");
    EXPECT_NEAR(m_Controller.GetMotorPosition(1), 8000.0, 0.05);
    // Setting the second axis must not move the value of the first.
    EXPECT_NEAR(m_Controller.GetMotorPosition(0), 12500.0, 0.05);
    // accept passes through done(), which lets the dialog close because no call is under way.
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CustomPositionDlgTest, TwoGroupsOnAOneAxisControllerKeepTheirFirstTexts)
{
    Machine([](emulators::Gen2State& s) { s.AddLoadCellAxes(1); });
    Connect();
    // Two groups are asked for on a machine with one axis. The second has no axis to take a name
    // or unit from, so it shows "Axis 2" and "um".
    CustomPositionModel model(&m_Controller, 2, m_Timers);
    CustomPositionDlg dialog(model, true, m_Ui);
    EXPECT_EQ(dialog.CaptionLabel(0)->text(), "X-Axis");
    EXPECT_EQ(dialog.CaptionLabel(1)->text(), "Axis 2");
    EXPECT_EQ(dialog.UnitLabel(1)->text(), "um");
}

TEST_F(CustomPositionDlgTest, ClosingBeforeTheLoopHoldsReleasesItAndSetsNothing)
{
    Connect();
    m_Running = false; // the loop stops: the hold is never confirmed
    // The join makes sure the loop's thread has ended, so it cannot answer the hold requested
    // below.
    m_LoopThread.join();
    // Clears the hold state, so that one left by the stopped loop does not count as a
    // confirmation.
    m_Controller.SetManualHold(false);
    const double before = m_Controller.GetMotorPosition(0);
    {
        CustomPositionModel model(&m_Controller, 1, m_Timers);
        CustomPositionDlg dialog(model, true, m_Ui);
        dialog.show();
        dialog.SizeField(0)->setText("5000");
        QTest::mouseClick(dialog.SetButton(0), Qt::LeftButton);
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        // The model is busy but still waiting for the hold, so its Close() drops the request and
        // the dialog may close.
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    }
    // The dialog and model are destroyed by now. Three poll periods give a poll still pending the
    // time to run, which would show as a new command or a moved position.
    QTest::qWait(3 * ControllerHold::kPollMs);
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    EXPECT_DOUBLE_EQ(m_Controller.GetMotorPosition(0), before);
}

// The other controllers take the size as entered, in mm.
class SizeRecorder final : public orbisk::vtGen1
{
public:
    // Only records the value, so the test needs no device.
    void SetCurrentSize(double size) override { sizes.push_back(size); }
    std::vector<double> sizes;
};

TEST(CustomPositionCal, TheControllerTakesThePositionAsEntered)
{
    SizeRecorder controller;
    double positions[2] = {0, 0};
    // No thread runs this loop; the test calls Poll() itself and so decides when the hold is seen.
    orbisk::CJoyControlVeltrane loop(&controller, nullptr, &positions[0], &positions[1], nullptr, nullptr);
    orbisk::HeadlessUiService ui;
    QtDeferredCalls timers;
    CustomPositionModel model(&controller, 1, timers);
    CustomPositionDlg dialog(model, false, ui);
    dialog.show();
    EXPECT_EQ(dialog.UnitLabel(0)->text(), "(mm)");
    dialog.SizeField(0)->setText("26.75");
    QTest::mouseClick(dialog.SetButton(0), Qt::LeftButton);
    // Comes after the click, so that the loop finds the hold request and confirms it; the wait
    // below then lets the model go on.
    loop.Poll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.SetButton(0)->isEnabled(); }, 5000));
    // Compared exactly: the value is passed on without scaling, and 26.75 has an exact binary
    // form.
    EXPECT_EQ(controller.sizes, std::vector<double>{26.75});
    EXPECT_TRUE(dialog.isVisible()) << "Set leaves the dialog open";
    // A further pass after the release must leave no command behind.
    loop.Poll();
    EXPECT_EQ(controller.GetCommandWord(), orbisk::kCommandNone);
}

TEST(CalRangeValuesDlg, ShowsTheDefaultsAndKeepsOnlyRangesThatAreNotEmpty)
{
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    // The store is empty, so the values checked below are the model's defaults.
    CalRangeValues values(profile);
    CCalRangeValuesDlg dialog(values, ui);
    dialog.show();
    EXPECT_EQ(dialog.Field(0)->text(), "0");
    EXPECT_EQ(dialog.Field(1)->text(), "1000");
    EXPECT_EQ(dialog.Field(2)->text(), "300");
    EXPECT_EQ(dialog.Field(3)->text(), "1000");

    // Equal limits are the edge case: 500 is not greater than 500, so the range is refused.
    dialog.Field(2)->setText("500");
    dialog.Field(3)->setText("500");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Error: Maximum must be greater than Minimum");
    // A refused range must write nothing to the store.
    EXPECT_FALSE(profile.Contains("CalibrationSettings", "YMin"));

    dialog.Field(2)->setText("300");
    dialog.Field(3)->setText("1000");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The store holds the number as text with six decimals, so 300 reads back as "300.000000".
    EXPECT_EQ(profile.GetString("CalibrationSettings", "YMin", ""), "300.000000");
}

} // namespace
} // namespace brascot
