/*
 * Drives ExtendedMessageBox mostly without showing it: boxes are built from small requests,
 * pressed through Press, and ticked by calling the countdown slots directly, so no real seconds
 * pass. A box is shown only where a running timer or the modal loop matters. The two tests of Ask
 * schedule a zero timer beforehand, which acts on the box from inside the loop that Ask blocks in.
 */
#include "orbisk-qt/extended_message_box.h"

#include "platform/program_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orbisk {
namespace {

// Stands for the Escape key in the tables below; negative, so that it cannot be taken for a button
// id.
constexpr int kEscape = -100;

// MB_NOSOUND is added to each request, so the boxes that are shown do not beep during a test run.
MessageBoxRequest Request(uint32_t flags, const std::string& buttonList = "")
{
    MessageBoxRequest request;
    request.text = "Overwrite the test?";
    request.caption = "Test";
    request.flags = flags | MB_NOSOUND;
    request.buttonList = buttonList;
    return request;
}

// Presses a button (or Escape) on a box that is not shown; -1 means still open.
int Press(ExtendedMessageBox& box, int action)
{
    // The key goes to the dialog itself and takes the path through reject(). For a button the id
    // must exist in the box, since Button gives null otherwise.
    if (action == kEscape)
        QTest::keyClick(&box, Qt::Key_Escape);
    else
        box.Button(action)->click();
    return box.Answer();
}

// Covers the path from a press to the number the caller gets, for the standard sets and a custom
// list.
TEST(ExtendedMessageBox, AnswersCarryTheButtonAndTheCheckBoxBit)
{
    struct Case
    {
        uint32_t flags;
        std::string buttonList;
        bool tick;
        int action;
        int answer;
    };
    // Rows worth knowing: Escape with the box ticked gives IDCANCEL without the bit, and with both
    // "tell" and "show" set only "tell" comes back. The bare 12 is a set that HasCancel does not
    // list. In the last two rows the custom list overrides MB_OKCANCEL, so Escape does nothing and
    // 26 is the fourth custom button.
    const Case cases[] = {
        {MB_YESNOCANCEL | MB_DONOTASKAGAIN, "", true, IDYES, IDYES | MB_DONOTASKAGAIN},
        {MB_YESNOCANCEL | MB_DONOTASKAGAIN, "", false, IDYES, IDYES},
        {MB_YESNOCANCEL | MB_DONOTASKAGAIN, "", true, kEscape, IDCANCEL},
        {MB_OK | MB_DONOTTELLAGAIN | MB_DONOTSHOWAGAIN, "", true, IDOK, IDOK | MB_DONOTTELLAGAIN},
        {MB_OK | MB_DONOTSHOWAGAIN, "", true, IDOK, IDOK | MB_DONOTSHOWAGAIN},
        {MB_OK, "", false, kEscape, IDOK},
        {MB_OKCANCEL, "", false, kEscape, IDCANCEL},
        {MB_RETRYCANCEL, "", false, kEscape, IDCANCEL},
        {MB_CANCELTRYCONTINUE, "", false, IDCONTINUE, IDCONTINUE},
        {MB_SKIPSKIPALLCANCEL, "", false, kEscape, IDCANCEL},
        {MB_IGNOREIGNOREALLCANCEL, "", false, IDIGNOREALL, IDIGNOREALL},
        {MB_YESNO | MB_YESTOALL | MB_NOTOALL, "", false, IDNOTOALL, IDNOTOALL},
        // Sets without Cancel ignore Escape.
        {MB_YESNO, "", false, kEscape, -1},
        {MB_ABORTRETRYIGNORE, "", false, kEscape, -1},
        {MB_CONTINUEABORT, "", false, kEscape, -1},
        {12, "", false, kEscape, -1},
        {MB_OKCANCEL, "Keep\nDiscard\nLater\nAsk\nNever", false, kEscape, -1},
        {MB_OKCANCEL, "Keep\nDiscard\nLater\nAsk\nNever", false, 26, 26},
    };
    for (const Case& c : cases) {
        // A new box for each row, because an answered box keeps its answer.
        ExtendedMessageBox box(Request(c.flags, c.buttonList));
        if (c.tick)
            box.CheckBox()->setChecked(true);
        EXPECT_EQ(Press(box, c.action), c.answer) << std::hex << c.flags << " " << c.action;
    }
}

// Checks which buttons a request produces, what they say and which one is the default.
TEST(ExtendedMessageBox, ButtonSetsTextsAndDefaultButton)
{
    // Five texts are given but only four buttons result, with ids 23 to 26, so 27 finds nothing.
    // MB_DEFBUTTON2 picks the second of them, 24.
    MessageBoxRequest custom = Request(MB_OK | MB_DEFBUTTON2, "Keep\nDiscard\nLater\nAsk\nNever");
    ExtendedMessageBox customBox(custom);
    const QStringList texts{"Keep", "Discard", "Later", "Ask"};
    for (int id = 23; id <= 26; ++id)
        EXPECT_EQ(customBox.Button(id)->text(), texts[id - 23]);
    EXPECT_EQ(customBox.Button(27), nullptr);
    EXPECT_TRUE(customBox.Button(24)->isDefault());

    // A default beyond the set falls back to the first button.
    ExtendedMessageBox twoButtons(Request(MB_YESNO | MB_DEFBUTTON3));
    EXPECT_TRUE(twoButtons.Button(IDYES)->isDefault());
    EXPECT_EQ(twoButtons.Button(IDYES)->text(), "&Yes");

    MessageBoxRequest replaced = Request(MB_YESNOCANCEL);
    // Room for the 19 slots; those left empty keep their built-in texts. Slots 1, 9 and 17 belong
    // to Cancel, No and Yes.
    replaced.replacementTexts.resize(19);
    replaced.replacementTexts[1] = "Save Template";
    replaced.replacementTexts[9] = "OK";
    replaced.replacementTexts[17] = "Start a New Test";
    // The No button reads "OK" here and must still answer IDNO, since texts never decide the
    // answer.
    for (auto [id, text] :
         {std::pair{IDCANCEL, "Save Template"}, {IDNO, "OK"}, {IDYES, "Start a New Test"}}) {
        ExtendedMessageBox box(replaced);
        EXPECT_EQ(box.Button(id)->text(), text);
        EXPECT_EQ(Press(box, id), id);
    }

    MessageBoxRequest noCaption = Request(MB_OK | MB_HELP);
    noCaption.caption.clear();
    // The name is needed only while the box is constructed, because the caption is fixed there. It
    // is cleared before the check so that it does not leak into other tests.
    SetProgramName("Bench");
    ExtendedMessageBox errorBox(noCaption);
    SetProgramName({});
    EXPECT_EQ(errorBox.windowTitle(), "Bench");
    // No help files exist here: the Help button stays away.
    EXPECT_EQ(errorBox.findChildren<QPushButton*>().size(), 1);
}

// Ticks by hand through the whole countdown and compares the label at each step, then the final
// answer.
TEST(ExtendedMessageBox, AutoCloseCountsDownOnTheDefaultButtonThenPressesIt)
{
    struct Case
    {
        uint32_t flags;
        int seconds;
        bool tick;
        int answer;
    };
    // 1000 seconds is cut to 10 by LimitCount, so that row needs ten labelled ticks. The last row
    // shows the button id, timeout bit and check box bit together in one answer.
    const Case cases[] = {
        {MB_OK, 5, false, static_cast<int>(IDOK | MB_TIMEOUT_BIT)},
        {MB_OK, 1000, false, static_cast<int>(IDOK | MB_TIMEOUT_BIT)},
        {MB_YESNO | MB_DEFBUTTON2 | MB_DONOTASKAGAIN, 2, true,
         static_cast<int>(IDNO | MB_TIMEOUT_BIT | MB_DONOTASKAGAIN)},
    };
    for (const Case& c : cases) {
        MessageBoxRequest request = Request(c.flags);
        request.autoCloseSeconds = c.seconds;
        ExtendedMessageBox box(request);
        if (c.tick)
            box.CheckBox()->setChecked(true);
        // Found with the function the box itself uses, so the test follows the default button of
        // each row.
        QPushButton* button = box.Button(MessageBoxDefaultButtonId(request));
        const QString text = button->text();
        // Matches LimitCount only up to 10 and from 1000 on; a row with 20 seconds would need a
        // different formula.
        const int count = std::min(c.seconds, 10);
        for (int n = count; n >= 1; --n) {
            box.AutoCloseTick();
            EXPECT_EQ(button->text(), QStringLiteral("%1 = %2").arg(text).arg(n));
        }
        // After the last number the box is still open; it takes one more tick to end it.
        EXPECT_EQ(box.Answer(), -1);
        box.AutoCloseTick();
        EXPECT_EQ(box.Answer(), c.answer) << c.seconds;
    }
}

// The click lands on the label, not on the dialog, so this tests the event filter on the children.
TEST(ExtendedMessageBox, ClickStopsTheCountdownAndRestoresTheText)
{
    MessageBoxRequest request = Request(MB_OK);
    request.autoCloseSeconds = 5;
    ExtendedMessageBox box(request);
    // Needed here because StopAutoClose acts only on a running timer, and showEvent is what starts
    // it.
    box.show();
    box.AutoCloseTick();
    EXPECT_EQ(box.Button(IDOK)->text(), "OK = 5");
    QTest::mouseClick(box.TextLabel(), Qt::LeftButton);
    EXPECT_EQ(box.Button(IDOK)->text(), "OK");
    EXPECT_EQ(box.Answer(), -1);
}

// Follows one box through the countdown: the answers are held back, Report works, Escape is
// ignored, and the third tick releases everything.
TEST(ExtendedMessageBox, DisabledCountdownShowsInTheTitleAndHoldsTheButtons)
{
    MessageBoxRequest request = Request(MB_OKCANCEL);
    request.disabledSeconds = 2;
    bool reported = false;
    request.reportCallback = [&](const std::string& text) { reported = text == "Overwrite the test?"; };
    ExtendedMessageBox box(request);
    EXPECT_FALSE(box.Button(IDOK)->isEnabled());
    EXPECT_FALSE(box.Button(IDCANCEL)->isEnabled());
    // Report is the last button created, so it comes last among the children.
    QPushButton* report = box.findChildren<QPushButton*>().back();
    EXPECT_EQ(report->text(), "Re&port");
    report->click();
    EXPECT_TRUE(reported);
    EXPECT_EQ(box.Answer(), -1);
    // The count is still 2, so reject() gives no answer. The same key after the countdown yields
    // IDCANCEL.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.Answer(), -1);
    box.DisabledTick();
    EXPECT_EQ(box.windowTitle(), "Test 2");
    box.DisabledTick();
    EXPECT_EQ(box.windowTitle(), "Test 1");
    box.DisabledTick();
    EXPECT_EQ(box.windowTitle(), "Test");
    EXPECT_TRUE(box.Button(IDOK)->isEnabled());
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(box.Answer(), IDCANCEL);
}

// Ctrl+C must fill the clipboard and leave the box open. The expected text has the buttons in row
// order without ampersands, each followed by three spaces, and nothing for the icon.
TEST(ExtendedMessageBox, CtrlCCopiesTheBoxAsText)
{
    ExtendedMessageBox box(Request(MB_YESNOCANCEL | MB_ICONQUESTION));
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    const QString expected = "---------------------------\r\nTest\r\n---------------------------\r\n"
                             "Overwrite the test?\r\n---------------------------\r\n"
                             "Yes   No   Cancel   \r\n---------------------------\r\n";
    EXPECT_EQ(box.CopyText(), expected);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_EQ(box.Answer(), -1);
}

TEST(ExtendedMessageBox, ModalBoxOnScreenAnswersTheClickedButton)
{
    MessageBoxRequest request = Request(MB_YESNO | MB_ICONWARNING | MB_DONOTASKAGAIN);
    // Fires as soon as the event loop inside Ask runs, which is when the box is up. It has to be
    // set before Ask, because that call does not return until a button is pressed.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<ExtendedMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        box->CheckBox()->click();
        QTest::mouseClick(box->Button(IDNO), Qt::LeftButton);
    });
    EXPECT_EQ(ExtendedMessageBox::Ask(nullptr, request), IDNO | MB_DONOTASKAGAIN);
}

// The request asks for a custom list, a check box and a countdown, none of which survive
// PlainRequest. MB_OKCANCEL does, so there is a Cancel to press, and the answer carries no extra
// bit.
TEST(ExtendedMessageBox, SystemModalErrorShowsThePlainBox)
{
    MessageBoxRequest request =
        Request(MB_OKCANCEL | MB_SYSTEMMODAL | MB_ICONHAND | MB_DONOTASKAGAIN, "A\nB");
    request.autoCloseSeconds = 3;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<ExtendedMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->CheckBox(), nullptr);
        EXPECT_EQ(box->Button(IDCUSTOM1), nullptr);
        box->Button(IDCANCEL)->click();
    });
    EXPECT_EQ(ExtendedMessageBox::Ask(nullptr, request), IDCANCEL);
}

} // namespace
} // namespace orbisk
