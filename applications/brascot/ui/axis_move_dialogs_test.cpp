// The move dialogs offscreen against the emulated second-generation
// controller, with its manual-control loop running on a worker.
#include "brascot/ui/axis_move_dialogs.h"

#include "brascot/core/move_to_load_model.h"
#include "brascot/core/move_to_size_model.h"
#include "brascot/ui/gen2_loop_fixture.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "platform/number_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

// Adds to the loop fixture what the dialog tests share: clicking Apply and following the hold to
// its end, searching the sent frames for a ramp, and filling a load row.
class AxisMoveDlgTest : public Gen2LoopFixture
{
protected:
    // Applies the row and waits for the move's end; the loop holds from the
    // click to the end of the move, and the hold is gone after it.
    std::string ApplyAndWait(AxisMoveDlg& dialog, int row)
    {
        QTest::mouseClick(dialog.ApplyButton(row), Qt::LeftButton);
        // The hold request must be there as soon as the click returns, before the loop has had
        // time to answer it.
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        bool heldWhileMoving = false;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The flag collects over all polls: Stop enabled and the hold in force must have
                // been seen together at least once. The row's Apply button coming back marks the
                // end.
                heldWhileMoving =
                    heldWhileMoving || (dialog.StopButton()->isEnabled() && m_Controller.IsManualHold());
                return dialog.ApplyButton(row)->isEnabled();
            },
            20000));
        EXPECT_TRUE(heldWhileMoving);
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
        EXPECT_FALSE(dialog.StopButton()->isEnabled());
        return dialog.StatusField()->text().toStdString();
    }
    // Looks only at frames sent since `from`, a count the caller took earlier, so ramps of former
    // moves do not matter.
    bool RampSent(size_t from)
    {
        for (const std::string& frame : FramesSince(from))
            if (frame.find('`') != std::string::npos)
                return true;
        return false;
    }
    // The maximum displacement is left as it stands; a test that needs another one sets it
    // afterwards.
    static void SetLoad(MoveToLoadDlg& dialog, int row, const QString& magnitude, const QString& unit,
                        const QString& timeout)
    {
        dialog.Magnitude(row)->setText(magnitude);
        dialog.Units(row)->setCurrentText(unit);
        dialog.Timeout(row)->setText(timeout);
    }
};

TEST_F(AxisMoveDlgTest, LoadsUpToTheCapacityMoveAndTheResultNamesWhatEndedTheMove)
{
    Machine([](emulators::Gen2State& s) { s.machine.timeScale = 4.0; });
    Connect();
    MoveToLoadModel model(&m_Controller, 2, m_Ui, m_Timers);
    MoveToLoadDlg dialog(model, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.Units(0)->currentText(), "mN");

    // One mN beyond the 250 N cell: refused, nothing asked of the loop.
    size_t from = FrameCount();
    SetLoad(dialog, 0, "250001", "mN", "0.2");
    QTest::mouseClick(dialog.ApplyButton(0), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error:  Specified Load\nIs Greater than Load Cell capacity\n");
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    EXPECT_FALSE(RampSent(from));

    // The capacity itself is taken; in the air the time runs out.
    Machine([](emulators::Gen2State& s) { s.machine.specimenAttached = false; });
    SetLoad(dialog, 0, "250", "N", "0.2");
    EXPECT_EQ(ApplyAndWait(dialog, 0), "Load Not Achieved - Time Limit Reached");
    // Still the one question from the refused load, so the capacity itself passed without a
    // message.
    EXPECT_EQ(m_Ui.Questions().size(), 1u);

    // On the specimen the load is reached; the time-out goes out in whole ms.
    Machine([](emulators::Gen2State& s) { s.machine.specimenAttached = true; });
    from = FrameCount();
    SetLoad(dialog, 0, "0.5", "N", "2.5");
    EXPECT_EQ(ApplyAndWait(dialog, 0), "Load Achieved");
    // The 2.5 s typed in the dialog must appear as 2500 in the ramp frame.
    bool timeSent = false;
    for (const std::string& frame : FramesSince(from))
        timeSent = timeSent || frame.find("`(0,2500,") != std::string::npos;
    EXPECT_TRUE(timeSent);

    // The window of the maximum displacement stops the actuator in the air.
    Machine([](emulators::Gen2State& s) { s.machine.specimenAttached = false; });
    // In the air the load is not reached, and 5 s is long enough for the 0.02 displacement window
    // to end the move first.
    SetLoad(dialog, 1, "500", "mN", "5");
    dialog.Maximum(1)->setText("0.02");
    EXPECT_EQ(ApplyAndWait(dialog, 1), "Load Not Achieved - Displacment Limit Reached");

    // A load window of the controller stops it on the specimen.
    Machine([](emulators::Gen2State& s) {
        s.machine.specimenAttached = true;
        s.machine.loadWindows[0] = {true, -20, 20};
    });
    SetLoad(dialog, 0, "10000", "mN", "5");
    EXPECT_EQ(ApplyAndWait(dialog, 0), "Load Not Achieved - Force Limit Reached");
}

// Covers both ways to break off a running move. Stop ends it and leaves the dialog open, while
// closing has to wait for the move's end before the window disappears.
TEST_F(AxisMoveDlgTest, StopEndsTheMoveAndClosingStopsItFirst)
{
    Machine([](emulators::Gen2State& s) { s.machine.specimenAttached = false; });
    Connect();
    MoveToLoadModel model(&m_Controller, 1, m_Ui, m_Timers);
    MoveToLoadDlg dialog(model, m_Ui);
    dialog.show();
    // In the air, with 60 s and a maximum of 100, the move is meant to outlast the waits of this
    // test, so that only the operator's action ends it.
    SetLoad(dialog, 0, "50000", "mN", "60");
    dialog.Maximum(0)->setText("100");
    QTest::mouseClick(dialog.ApplyButton(0), Qt::LeftButton);
    // Waits for a move under way, not just for the request, because a move still waiting for the
    // hold is dropped in another way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.StopButton()->isEnabled() && model.IsMoving(); }, 5000));
    EXPECT_EQ(dialog.StatusField()->text(), "Applying Load");
    QTest::mouseClick(dialog.StopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ApplyButton(0)->isEnabled(); }, 10000));
    EXPECT_EQ(dialog.StatusField()->text(), "Stopped by the operator.");
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);

    QTest::mouseClick(dialog.ApplyButton(0), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.IsMoving(); }, 5000));
    // Rejecting reaches the dialog's done, which finds the move running and keeps the result. The
    // window is therefore still visible right after the call.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "the move ends first";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
}

TEST_F(AxisMoveDlgTest, ClosingBeforeTheLoopHoldsReleasesItAndMovesNothing)
{
    Connect();
    // With the loop thread ended and the hold cleared nothing answers the request, so the move
    // stays in its waiting state for as long as the test needs.
    m_Running = false;
    m_LoopThread.join();
    m_Controller.SetManualHold(false);
    const size_t from = FrameCount();
    {
        MoveToLoadModel model(&m_Controller, 1, m_Ui, m_Timers);
        MoveToLoadDlg dialog(model, m_Ui);
        dialog.show();
        dialog.Magnitude(0)->setText("100");
        QTest::mouseClick(dialog.ApplyButton(0), Qt::LeftButton);
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        EXPECT_EQ(dialog.StatusField()->text(), "Applying Load");
        // Stop drops the waiting move as well.
        QTest::mouseClick(dialog.StopButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.StatusField()->text(), "Stopped by the operator.");
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
        EXPECT_TRUE(dialog.ApplyButton(0)->isEnabled());
        QTest::mouseClick(dialog.ApplyButton(0), Qt::LeftButton);
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        // Unlike with a running move, there is nothing to wait for here: the dialog is gone as
        // soon as reject returns.
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    }
    // Three poll periods give a forgotten timer the time to fire. It must neither ask for the hold
    // again nor send a ramp.
    QTest::qWait(3 * ControllerHold::kPollMs);
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
    EXPECT_FALSE(RampSent(from));
}

TEST_F(AxisMoveDlgTest, RowsFollowTheAxisUnits)
{
    Machine([](emulators::Gen2State& s) {
        s.AddLoadCellAxes(3);
        s.axes[0].positionUnits = 1u << 4;  // mm
        s.axes[1].positionUnits = 1u << 10; // Deg
        s.axes[2].loadUnits = 0;            // no load units
        s.axes[2].positionUnits = 0;
        s.machine.specimenAttached = false;
    });
    Connect();
    MoveToLoadModel model(&m_Controller, 3, m_Ui, m_Timers);
    MoveToLoadDlg dialog(model, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.Maximum(0)->text(), "10");
    EXPECT_EQ(dialog.DisplacementCaption(0)->text(), "Displacement (mm)");
    EXPECT_EQ(dialog.Maximum(1)->text(), "10");
    EXPECT_EQ(dialog.DisplacementCaption(1)->text(), "Displacement (Deg)");
    // Axis 2 has no load units, so its whole group is disabled: the button, the field and an empty
    // unit list.
    EXPECT_FALSE(dialog.ApplyButton(2)->isEnabled());
    EXPECT_FALSE(dialog.Magnitude(2)->isEnabled());
    EXPECT_EQ(dialog.Units(2)->count(), 0);
    EXPECT_FALSE(dialog.Maximum(2)->isVisible());
    EXPECT_TRUE(dialog.DisplacementCaption(2)->text().isEmpty());

    // Without a position unit no window is set around the move.
    m_Controller.m_Axes[0].positionUnitMask = 0;
    MoveToLoadModel noWindow(&m_Controller, 1, m_Ui, m_Timers);
    MoveToLoadDlg noWindowDialog(noWindow, m_Ui);
    noWindowDialog.show();
    EXPECT_FALSE(noWindowDialog.Maximum(0)->isVisible());
    const size_t from = FrameCount();
    noWindowDialog.Magnitude(0)->setText("5000");
    noWindowDialog.Timeout(0)->setText("0.1");
    EXPECT_EQ(ApplyAndWait(noWindowDialog, 0), "Load Not Achieved - Time Limit Reached");
    // Every frame of this move is checked, since a single one with this text would mean a window
    // had been set.
    for (const std::string& frame : FramesSince(from))
        EXPECT_EQ(frame.find("](0,0,1"), std::string::npos) << frame;
}

TEST_F(AxisMoveDlgTest, SizesGoThroughTheSelectedUnit)
{
    Machine([](emulators::Gen2State& s) {
        s.AddLoadCellAxes(3);
        s.axes[1].positionUnits = 1u << 10; // Deg only
        s.machine.specimenAttached = false;
        s.machine.timeScale = 4.0;
    });
    Connect();
    MoveToSizeModel model(&m_Controller, 3, m_Ui, m_Timers);
    MoveToSizeDlg dialog(model, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.Units(0)->currentText(), "um");
    ASSERT_EQ(dialog.Units(1)->count(), 1);

    // The typed number is 12.5 each time and only the unit changes: mm gives 12500 um, um gives
    // 12.5, and Deg is passed on as 12.5 without scaling.
    struct Case
    {
        int row;
        const char* unit;
        double um;
    };
    for (const Case& c : {Case{0, "mm", 12500.0}, Case{0, "um", 12.5}, Case{1, "Deg", 12.5}}) {
        dialog.Magnitude(c.row)->setText("12.5");
        dialog.Units(c.row)->setCurrentText(c.unit);
        const size_t from = FrameCount();
        EXPECT_EQ(ApplyAndWait(dialog, c.row), "");
        // The expected counts come from the controller's own conversion, so the test does not
        // depend on a fixed number of counts per micron.
        const std::optional<int64_t> target = m_Controller.MicronsToCounts(c.row, c.um);
        ASSERT_TRUE(target.has_value());
        // The first number in the frame is 100 plus the row, so row 0 looks for 100 and row 1 for
        // 101.
        EXPECT_TRUE(Sent(from, orbisk::FormatC("^[(%d,9,%d)", 100 + c.row, static_cast<int32_t>(*target))))
            << c.unit;
    }
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(AxisMoveDlgTest, APressedEmergencyStopIsToldAndNothingMoves)
{
    // The system type is shared by the whole process, so its value is kept here and put back at
    // the end for the tests that follow.
    const int32_t systemType = orbisk::ControllerSystemType;
    Machine([](emulators::Gen2State& s) { s.config[20] = 1; });
    Connect();
    // The machine's kind is told when the link opens, before the test shapes it.
    orbisk::ControllerSystemType = orbisk::kSystemTorvanelPlus;
    // Read after connecting and before the click, as the position the motor must still have at the
    // end.
    const double before = m_Controller.GetMotorPosition(0);
    MoveToSizeModel model(&m_Controller, 1, m_Ui, m_Timers);
    MoveToSizeDlg dialog(model, m_Ui);
    dialog.show();
    dialog.Magnitude(0)->setText("5000");
    // The helper also demands that the hold was taken and released, so the refusal comes after the
    // loop has granted it. The status stays empty, and the operator learns the reason from the
    // message alone.
    EXPECT_EQ(ApplyAndWait(dialog, 0), "");
    ASSERT_FALSE(m_Ui.Questions().empty());
    EXPECT_NE(m_Ui.Questions().back().text.find("Emergency Stop is Depressed"), std::string::npos);
    EXPECT_DOUBLE_EQ(m_Controller.GetMotorPosition(0), before);
    orbisk::ControllerSystemType = systemType;
}

} // namespace
} // namespace brascot
