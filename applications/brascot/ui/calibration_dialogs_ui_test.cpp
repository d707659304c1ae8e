// The calibration and servo drive dialogs offscreen: the system compensation
// and zero-position dialogs on a controller that is not connected (the test
// plays the manual-control loop's results), the servo drive dialog against
// the emulated second-generation controller.
#include "brascot/ui/calibration_dialogs.h"
#include "brascot/ui/dyn4_settings_dlg.h"

#include "brascot/core/dyn4_settings_model.h"
#include "brascot/core/system_compensation_model.h"
#include "brascot/core/zero_position_model.h"
#include "brascot/ui/jog_hold_button.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "devices/controller_command.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/headless_ui_service.h"
#include "testing/emulated/gen2_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

class CalibrationDialogsUiTest : public ::testing::Test
{
protected:
    // Plays the control loop's part: reads the command word and clears it, so that the next call
    // sees only what was sent since. With nothing sent it returns kCommandNone.
    int32_t Take()
    {
        const int32_t word = m_Controller.GetCommandWord();
        m_Controller.ClearCommandWord(word);
        return word;
    }

    orbisk::vtGen1 m_Controller;
    orbisk::HeadlessUiService m_Ui;
    QtDeferredCalls m_Timers;
};

// Follows one run from start over Cancel to OK, the test setting the states that the control loop
// would report.
TEST_F(CalibrationDialogsUiTest, SystemCompensationRunsCancelsAndAsksForTheReset)
{
    SystemCompensationModel model(nullptr, &m_Controller, nullptr, 0, m_Ui, m_Timers);
    CSystemCompensationDlg dialog(model);
    dialog.show();
    QTest::mouseClick(dialog.RunButton(), Qt::LeftButton);
    EXPECT_EQ(Take(), orbisk::kCommandSystemStiffness);
    // The status text arrives through the timers, so the test has to keep the event loop turning;
    // the wait ends as soon as the text is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.StatusField()->text().startsWith("Running"); }, 5000));

    // Cancel raises the abort flag and leaves the dialog open.
    dialog.reject();
    EXPECT_TRUE(m_Controller.m_Abort.load());
    EXPECT_TRUE(dialog.isVisible());
    // Stands for the loop reporting an aborted measurement. The model picks the 2 up on a later
    // poll, shows the text and puts the state back to 0, as checked below.
    m_Controller.m_CalibrationState = 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.StatusField()->text() == "Cancelled."; }, 5000));
    EXPECT_EQ(m_Controller.m_CalibrationState.load(), 0);

    // OK is what closes this dialog, and it brings the question about the reset first; the
    // headless service records the question and the reset command follows.
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Actuators must be reset.\nPress OK to Reset Actuators\n");
    EXPECT_EQ(Take(), orbisk::kCommandResetActuators);
}

// Counts the starts and stops of one button through each way a hold can end: release, lost focus,
// lost mouse grab and a hidden window.
TEST(JogHoldButton, StopsOnTheReleaseAndWheneverTheHoldEndsWithoutOne)
{
    int starts = 0;
    int stops = 0;
    QWidget window;
    auto* button = new JogHoldButton(
        "Jog In", [&] { ++starts; }, [&] { ++stops; }, &window);
    window.show();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(starts, 1);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    // Both events are sent straight to the button, as the offscreen run has no other window to
    // take the focus or the mouse away.
    for (const QEvent::Type type : {QEvent::FocusOut, QEvent::UngrabMouse}) {
        QTest::mousePress(button, Qt::LeftButton);
        const int before = stops;
        if (type == QEvent::FocusOut) {
            QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(button, &lost);
        } else {
            QEvent ungrab(type);
            QApplication::sendEvent(button, &ungrab);
        }
        // Asks for at least one more stop, not exactly one, so a button that reports the end of a
        // hold twice passes here.
        EXPECT_GT(stops, before) << type;
    }
    // Hidden during a hold, it stops; hidden without one, it calls nothing.
    QTest::mouseRelease(button, Qt::LeftButton);
    // Counted after the release above, so that only a stop caused by hiding could change it.
    int before = stops;
    window.hide();
    EXPECT_EQ(stops, before);
    window.show();
    QTest::mousePress(button, Qt::LeftButton);
    // Counted after the press, so the hide that follows must add exactly one stop.
    before = stops;
    window.hide();
    EXPECT_EQ(stops, before + 1);
}

// A jog button with a picture and no text (the free-weight calibration's) is
// as high as its picture: with room for a line of text under it the picture
// sat at the top of an empty button.
TEST(JogHoldButton, APictureWithoutTextFillsTheButton)
{
    JogHoldButton button(
        QString(), [] {}, [] {});
    QPixmap picture(24, 24);
    picture.fill(Qt::black);
    button.setIcon(QIcon(picture));
    button.setIconSize(picture.size());
    // The limit is the picture plus one line of text: with a 16 pixel font the 24 pixel picture
    // must give a button lower than 40.
    EXPECT_LT(button.sizeHint().height(), picture.height() + button.fontMetrics().height());
}

// Tries a length that is refused, then a good one, and follows the good one to the dialog's end.
TEST_F(CalibrationDialogsUiTest, ZeroPositionChecksTheSpringAndEndsWithOneAfterTheReset)
{
    ZeroPositionModel model(nullptr, &m_Controller, nullptr, m_Ui, m_Timers);
    CZeroPosCalibrateDlg dialog(model);
    EXPECT_FALSE(dialog.Picture()->pixmap().isNull()) << "a first-generation controller";
    // -1 is neither the expected 1 nor the 0 of a rejected dialog, so it means that the dialog has
    // not finished.
    int ended = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int code) { ended = code; });
    dialog.show();
    // The decimal comma makes this no number: the model must ask about it and send no command.
    dialog.SpringLength()->setText("26,7");
    QTest::mouseClick(dialog.RunButton(), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error:  Spring Length Contains Non-Numbers");
    EXPECT_EQ(Take(), orbisk::kCommandNone);

    dialog.SpringLength()->setText("26.7");
    QTest::mouseClick(dialog.RunButton(), Qt::LeftButton);
    EXPECT_EQ(Take(), orbisk::kCommandZeroPositionCalibration);
    // The length has to reach the controller together with the command, in the millimetres typed.
    EXPECT_DOUBLE_EQ(m_Controller.m_ReferenceSize, 26.7);
    // Stands for the loop reporting success. The model then shows its message, sends the reset and
    // gives the end code that closes the dialog.
    m_Controller.m_CalibrationState = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended != -1; }, 5000));
    EXPECT_EQ(ended, 1);
    // The refused length left the first question in the list, so the last one is the one to check.
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Zero Position Calibration Successfully Completed.\nPress OK to Reset Actuators\n");
    EXPECT_EQ(Take(), orbisk::kCommandResetActuators);
}

// The servo drive dialog on the emulated controller.
class Dyn4DialogUiTest : public orbisk::Gen2Fixture
{
protected:
    static constexpr int kReplyWaitMs = 20000;

    void SetUp() override
    {
        // The base class sets the emulated controller up, so it has to run before the link is
        // used.
        orbisk::Gen2Fixture::SetUp();
        // The emulator always answers here: the production wait, so that a
        // busy machine cannot turn a late reply into a failed link.
        m_Controller.SetByteTimeoutMs(kReplyWaitMs);
        // The wait is set before this, so it holds for the connection too. A failure here keeps
        // the test body from running.
        ASSERT_EQ(m_Controller.Connect(), 1);
    }
    // Sends one command through the dialog and returns the text it shows for `reply`, the raw
    // answer given to the emulated drive.
    std::string SendAndRead(DMMDyn4SettingsDlg& dialog, const QString& command, const QString& parameter,
                            const std::string& reply)
    {
        // Queued before the click, so the answer is ready when the command reaches the drive.
        Machine([&](emulators::Gen2State& s) { s.servoReplies.push_back(reply); });
        dialog.Command()->setCurrentText(command);
        dialog.Parameter()->setText(parameter);
        // Emptied so that the text of an earlier call cannot pass for this reply.
        dialog.Reply()->clear();
        QTest::mouseClick(dialog.SendButton(), Qt::LeftButton);
        // The button is off from the click until the reply is in, which makes it the sign to wait
        // for. The wait below is twice the link's, 40 seconds against 20, so a lost reply ends in
        // the link first.
        EXPECT_FALSE(dialog.SendButton()->isEnabled());
        // The button comes back with the reply, which the link's own wait bounds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.SendButton()->isEnabled(); }, 2 * kReplyWaitMs));
        return dialog.Reply()->text().toStdString();
    }
    // The pair is the code and the parameter as the drive got them, or -1 and -1 when it got none.
    std::pair<int, int> LastDriveCommand()
    {
        std::pair<int, int> last{-1, -1};
        Machine([&](emulators::Gen2State& s) {
            if (!s.servoCommands.empty())
                last = s.servoCommands.back();
        });
        return last;
    }

    QtDeferredCalls m_Timers;
};

TEST_F(Dyn4DialogUiTest, SendsTheChosenCodeAndShowsTheDrivesReply)
{
    {
        // The inner block ends dialog and model before the last check, which expects the hold set
        // at opening to be gone.
        Dyn4SettingsModel model(&m_Controller, m_Timers);
        DMMDyn4SettingsDlg dialog(model);
        dialog.show();
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        ASSERT_EQ(dialog.Command()->count(), 28);
        EXPECT_EQ(dialog.Command()->itemText(0), "Get P Gain");
        EXPECT_EQ(dialog.Command()->itemText(9), "Set OnPos Range");
        EXPECT_EQ(dialog.Command()->itemText(27), "Set Drive Baud");

        // The entry at index 9 goes out as code 10 and the one at index 0 as code 1. Of "12abc"
        // the leading 12 is sent.
        EXPECT_EQ(SendAndRead(dialog, "Set OnPos Range", "12abc", "Error-25"), "ERR: UART CRC failure.");
        EXPECT_EQ(LastDriveCommand(), std::make_pair(10, 12));
        // An empty parameter is sent as 0, and an error number without a text of its own shows as
        // unknown.
        EXPECT_EQ(SendAndRead(dialog, "Set Drive ID", "", "Error-2"), "ERR: Unknown error.");
        EXPECT_EQ(LastDriveCommand(), std::make_pair(25, 0));
        EXPECT_EQ(SendAndRead(dialog, "Get P Gain", "", "Error0"), "No error.");
        // A reply that does not begin with "Error" is a value and is shown as it came.
        EXPECT_EQ(SendAndRead(dialog, "Get P Gain", "", "1250"), "1250");
        EXPECT_EQ(LastDriveCommand(), std::make_pair(1, 0));
        dialog.accept();
    }
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone);
}

} // namespace
} // namespace brascot
