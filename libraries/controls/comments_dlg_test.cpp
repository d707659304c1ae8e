#include "controls/comments_dlg.h"

#include "images/test_scratch_folder.h"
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
};

TEST_F(CommentsDlgTest, KeysAppendAtTheEndAndEscapeKeepsTheDialog)
{
    std::ofstream(File(), std::ios::binary) << "a\r\nb";
    CCommentsDlg dialog(File());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Test Comments");
    EXPECT_EQ(dialog.Text(), "a\r\nb\r\n");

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
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Cancel leaves the file as it was.
    dialog.reject();
    EXPECT_EQ(orbisk::test::ReadFileBytes(File()), "a\r\nb");
}

TEST_F(CommentsDlgTest, SaveWritesTheFileOrKeepsTheDialogOpen)
{
    CCommentsDlg dialog(File());
    dialog.show();
    EXPECT_EQ(dialog.Text(), "");
    dialog.Edit()->setPlainText("one\ntwo");
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(orbisk::test::ReadFileBytes(File()), "one\r\ntwo");

    // A folder that is not there: the error shows and the text stays.
    CCommentsDlg lost(m_Folder / "gone" / "T_Comments.log");
    lost.show();
    lost.Edit()->setPlainText("keep me");
    QTest::mouseClick(lost.SaveButton(), Qt::LeftButton);
    EXPECT_TRUE(lost.isVisible());
    auto* box = lost.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith("Cannot write the comments log: "));
    EXPECT_EQ(lost.Text(), "keep me");
}

TEST_F(CommentsDlgTest, TheTextModeHandsTheTextBack)
{
    CCommentsDlg dialog(std::string("x\r\ny\r\n"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Comments");
    QTest::keyClicks(dialog.Edit(), "z");
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Text(), "zx\r\ny\r\n");
    EXPECT_FALSE(std::filesystem::exists(File()));
}

} // namespace
} // namespace controls
