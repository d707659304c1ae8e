/*
 * Drives the comments dialog with simulated keys and clicks, against a log in a scratch folder and
 * a UI service that answers from a queue. The tests compare the dialog's text, its result and the
 * bytes on disk, so they fix both the line-end conversion and when a save is refused, asked about
 * or reported.
 */
#include "controls/comments_dlg.h"

#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "testing/test_files.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace controls {
namespace {

class CommentsDlgTest : public orbisk::ScratchFolder
{
protected:
    std::filesystem::path File() const { return m_Folder / "T_Comments.log"; }

    orbisk::HeadlessUiService m_Ui;
};

TEST_F(CommentsDlgTest, KeysAppendAtTheEndAndEscapeKeepsTheDialog)
{
    std::ofstream(File(), std::ios::binary) << "a\r\nb";
    CCommentsDlg dialog(File(), m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Test Comments");
    // The file has no line end after its last line; the text read at opening gains one.
    EXPECT_EQ(dialog.Text(), "a\r\nb\r\n");

    // The caret is put at the start so that an insertion at the caret would show up as a wrong
    // text.
    QTextCursor start = dialog.Edit()->textCursor();
    start.movePosition(QTextCursor::Start);
    dialog.Edit()->setTextCursor(start);
    QTest::keyClick(dialog.Edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.Text(), "a\r\nb\r\n\r\n");
    EXPECT_EQ(dialog.Edit()->textCursor().position(), dialog.Edit()->toPlainText().size());
    QTest::keyClick(dialog.Edit(), Qt::Key_Tab);
    EXPECT_EQ(dialog.Text(), "a\r\nb\r\n\r\n\t");
    // Enter on a button presses nothing either.
    QTest::keyClick(dialog.SaveButton(), Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text(), "a\r\nb\r\n\r\n\t\r\n");

    QTest::keyClick(dialog.Edit(), Qt::Key_Escape);
    // This key goes to the dialog itself, past the event filter, and so tests keyPressEvent().
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Cancel leaves the file as it was.
    dialog.reject();
    EXPECT_EQ(orbisk::test::ReadFileBytes(File()), "a\r\nb");
}

TEST_F(CommentsDlgTest, SaveWritesTheFileOrKeepsTheDialogOpen)
{
    CCommentsDlg dialog(File(), m_Ui);
    dialog.show();
    // A log that does not exist yet opens as an empty text.
    EXPECT_EQ(dialog.Text(), "");
    dialog.Edit()->setPlainText("one\ntwo");
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(orbisk::test::ReadFileBytes(File()), "one\r\ntwo");

    // A folder that is not there: the error shows and the text stays.
    CCommentsDlg lost(m_Folder / "gone" / "T_Comments.log", m_Ui);
    lost.show();
    lost.Edit()->setPlainText("keep me");
    QTest::mouseClick(lost.SaveButton(), Qt::LeftButton);
    EXPECT_TRUE(lost.isVisible());
    // The error box does not block, so the click has returned and the box is found as a child of
    // the dialog.
    auto* box = lost.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith("Cannot write the comments log: "));
    EXPECT_EQ(lost.Text(), "keep me");
}

// Comments saved elsewhere while the dialog is open: Save asks before it
// replaces them; No keeps the dialog open with its text and writes nothing.
// The same comments saved elsewhere, in other line ends, are no change.
TEST_F(CommentsDlgTest, SaveAsksBeforeItReplacesCommentsSavedElsewhereMeanwhile)
{
    std::ofstream(File(), std::ios::binary) << "first\r\n";
    CCommentsDlg dialog(File(), m_Ui);
    dialog.show();
    dialog.Edit()->setPlainText("first\nmine");
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "first\r\ntheirs\r\n";

    // The answer must be queued before the click, since the question is asked while the click is
    // handled.
    m_Ui.QueueAnswer(orbisk::IDNO);
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "The comments of this test were changed elsewhere while this window was "
              "open.\n\nReplace them with the text here?");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text(), "first\r\nmine");
    EXPECT_EQ(orbisk::test::ReadFileBytes(File()), "first\r\ntheirs\r\n");

    m_Ui.QueueAnswer(orbisk::IDYES);
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    // The second save asks again: the earlier No neither settled the conflict nor changed what the
    // dialog compares with.
    EXPECT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(orbisk::test::ReadFileBytes(File()), "first\r\nmine");

    CCommentsDlg same(File(), m_Ui);
    same.show();
    same.Edit()->setPlainText("first\nmine\nagain\n");
    // The other save holds the same three lines as the edit, but with bare line feeds and no last
    // line end.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "first\nmine\nagain";
    QTest::mouseClick(same.SaveButton(), Qt::LeftButton);
    // The count is still 2, so no third question was asked, and the save still writes the dialog's
    // own CR LF form.
    EXPECT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(same.result(), QDialog::Accepted);
    EXPECT_EQ(orbisk::test::ReadFileBytes(File()), "first\r\nmine\r\nagain\r\n");
}

TEST_F(CommentsDlgTest, TheTextModeHandsTheTextBack)
{
    CCommentsDlg dialog(std::string("x\r\ny\r\n"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Comments");
    // The caret stands at the start after loading, and an ordinary key is typed there, so "z"
    // lands before "x".
    QTest::keyClicks(dialog.Edit(), "z");
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Text(), "zx\r\ny\r\n");
    // Save closed the dialog without writing, since this mode has no file and no save check was
    // given.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

} // namespace
} // namespace controls
