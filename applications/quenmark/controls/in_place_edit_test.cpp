/*
 * Drives the in-place editor through a shown grid and checks the editor's text and caret, the end
 * records and the text the cell keeps. The fixture puts "12.5" in cell (1, 1) and adds each end
 * record to m_Records. A test opens the editor with Start, sends keys or calls EndEdit, and counts
 * the records, since an edit must report exactly once.
 */
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/in_place_edit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

class InPlaceEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int col = 0; col < 3; ++col)
            m_Grid.SetColumnWidth(col, 80);
        m_Grid.SetItemText(1, 1, "12.5");
        m_Grid.SetEndEditHandler([this](const GridDispInfo& info) {
            m_Records.push_back(info);
            return 0L;
        });
        m_Grid.resize(400, 200);
        m_Grid.show();
        m_Grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
    }
    // Starts editing (1, 1) with a key and returns the open editor.
    CInPlaceEdit* Start(int firstKey)
    {
        EXPECT_TRUE(m_Grid.OnEditCell(1, 1, GridPoint{-1, -1}, firstKey));
        // Null when no editor is open or it is of another type, so the tests check the pointer
        // before using it.
        return dynamic_cast<CInPlaceEdit*>(m_Grid.GetCell(1, 1)->GetEditWnd());
    }

    CGridCtrl m_Grid{nullptr, 3, 3, 1, 1};
    std::vector<GridDispInfo> m_Records;
};

TEST_F(InPlaceEditTest, TheFirstKeyDecidesTheStart)
{
    CInPlaceEdit* editor = Start(8); // Backspace
    ASSERT_NE(editor, nullptr);
    // Backspace took the 5 off "12.5".
    EXPECT_EQ(editor->text(), "12.");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(m_Records.size(), 1u);
    EXPECT_EQ(m_Records[0].code, GVN_ENDLABELEDIT);
    EXPECT_EQ(m_Records[0].mask, GVIF_TEXT | GVIF_PARAM);
    EXPECT_EQ(m_Records[0].param, 13);
    EXPECT_EQ(m_Records[0].text, "12.");
    EXPECT_EQ(std::make_pair(m_Records[0].row, m_Records[0].col), std::make_pair(1, 1));
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "12.");
    EXPECT_FALSE(m_Grid.GetCell(1, 1)->IsEditing());

    // The first edit has ended, so the same cell can open a new editor; the key now replaces the
    // stored "12.".
    editor = Start('7');
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "7");
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(m_Records.size(), 2u);
    EXPECT_EQ(m_Records[1].param, 9);
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "7");
}

TEST_F(InPlaceEditTest, ArrowsStayInsideOnlyAfterAClick)
{
    CInPlaceEdit* editor = Start(1);
    ASSERT_NE(editor, nullptr);
    // The caret stands after the four characters of "12.5"; Left then moves it to 3 without ending
    // the edit.
    EXPECT_EQ(editor->cursorPosition(), 4);
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_TRUE(m_Records.empty());
    EXPECT_EQ(editor->cursorPosition(), 3);
    // Ctrl takes the arrow out even so.
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(m_Records.size(), 1u);
    EXPECT_EQ(m_Records[0].param, 40);

    editor = Start(9); // Tab: all selected, arrows leave
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), "12.5");
    // This edit did not begin with a click, so a plain Left leaves and reports 37.
    QTest::keyClick(editor, Qt::Key_Left);
    ASSERT_EQ(m_Records.size(), 2u);
    EXPECT_EQ(m_Records[1].param, 37);
}

TEST_F(InPlaceEditTest, EscapePutsTheTextBackAndStillReports)
{
    // Cleared first, so that the last check shows the cancelled edit did not mark the cell as
    // modified.
    m_Grid.SetModified(false, 1, 1);
    CInPlaceEdit* editor = Start('x');
    ASSERT_NE(editor, nullptr);
    // The x replaced the whole text at the start; these keys follow it.
    QTest::keyClicks(editor, "yz");
    EXPECT_EQ(editor->text(), "xyz");
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(m_Records.size(), 1u);
    EXPECT_EQ(m_Records[0].param, 27);
    // The record carries the restored text, not the typed "xyz".
    EXPECT_EQ(m_Records[0].text, "12.5");
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "12.5");
    EXPECT_FALSE(m_Grid.GetModified(1, 1));
}

TEST_F(InPlaceEditTest, FocusLossEndsOnceAndTheOwnerMayRefuse)
{
    // Answering -1 to the end notification refuses the edit: the record still says "4", but the
    // cell keeps "12.5".
    m_Grid.SetNotifyHandler([](int code, int, int) { return code == GVN_ENDLABELEDIT ? -1L : 0L; });
    CInPlaceEdit* editor = Start('4');
    ASSERT_NE(editor, nullptr);
    editor->EndEdit();
    // The editor still exists here, because Qt defers the deletion to the event loop; the second
    // call returns at the m_Ended check.
    editor->EndEdit();
    ASSERT_EQ(m_Records.size(), 1u);
    // No key ended this edit, so the last key is still 0.
    EXPECT_EQ(m_Records[0].param, 0);
    EXPECT_EQ(m_Records[0].text, "4");
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "12.5");
    // A grid that may not be edited opens no editor.
    m_Grid.Settings().editable = false;
    EXPECT_FALSE(m_Grid.OnEditCell(1, 1, GridPoint{-1, -1}, 'a'));
}

TEST_F(InPlaceEditTest, GrowsWithItsTextUpToTheGridsRightEdge)
{
    CInPlaceEdit* editor = Start(1);
    ASSERT_NE(editor, nullptr);
    // A copy of the starting rectangle, to compare with after the editor has grown.
    const QRect start = editor->geometry();
    QTest::keyClicks(editor, "abcdefghijkl");
    EXPECT_GT(editor->width(), start.width());
    EXPECT_EQ(editor->geometry().left(), start.left());
    EXPECT_EQ(editor->height(), start.height());
    // So many letters need more than the grid's 400 pixels, so the grid's edge sets the width
    // instead of the text.
    QTest::keyClicks(editor, QString(200, 'w'));
    EXPECT_EQ(editor->geometry().right(), m_Grid.ClientRectInWidget().right());
}

} // namespace
} // namespace quenmark
