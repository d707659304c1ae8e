/*
 * Drives a shown grid with simulated mouse and keyboard events and checks focus, selection, column
 * widths, edited text and the notices sent to the owner. SetUp fills the cells, installs a handler
 * that logs each notice in m_Seen and gives the view the keyboard focus. Mouse events go to the
 * viewport or a header's viewport, at points worked out from the view; key events go to the view
 * or to an open editor. Setting m_Refused makes the handler veto one kind of notice.
 */
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/in_place_edit.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace quenmark {
namespace {

using Notice = std::tuple<int, int, int>;
using Notices = std::vector<Notice>;
using Cells = std::set<std::pair<int, int>>;

// A shown grid of 30 rows and 8 columns with a heading row and column; cells
// read "r,c"; every notification is recorded.
class GridInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int r = 0; r < m_Grid.GetRowCount(); ++r)
            for (int c = 0; c < m_Grid.GetColumnCount(); ++c)
                m_Grid.SetItemText(r, c, std::to_string(r) + "," + std::to_string(c));
        for (int c = 0; c < m_Grid.GetColumnCount(); ++c)
            m_Grid.SetColumnWidth(c, 60);
        // Installed after the cells are filled. The handler stands in for the owner: a negative
        // answer to GVN_BEGINLABELEDIT keeps the editor closed, and one to GVN_ENDLABELEDIT
        // discards the typed text.
        m_Grid.SetNotifyHandler([this](int code, int row, int col) {
            m_Seen.emplace_back(code, row, col);
            return code == m_Refused ? -1L : 0L;
        });
        m_Grid.resize(400, 300);
        m_Grid.show();
        m_Grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
        m_Grid.View()->setFocus();
    }
    QWidget* Cells() const { return m_Grid.View()->viewport(); }
    QHeaderView* Headings() const { return m_Grid.View()->horizontalHeader(); }
    // A point in the viewport inside the cell.
    QPoint At(int row, int col) const
    {
        return m_Grid.View()->visualRect(m_Grid.View()->model()->index(row - 1, col - 1)).center();
    }
    // A point in the heading row, `dx` pixels right of the column's left edge.
    QPoint HeadingAt(int col, int dx) const
    {
        // Sections are numbered without the fixed column, so grid column 3 is section 2. A
        // negative dx gives a point left of the column.
        return QPoint(Headings()->sectionViewportPosition(col - 1) + dx, 5);
    }
    void Click(int row, int col, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(Cells(), Qt::LeftButton, modifiers, At(row, col));
    }
    ::quenmark::Cells Selected() const
    {
        ::quenmark::Cells cells;
        for (const auto& [key, cell] : m_Grid.GetSelectedCellMap())
            cells.emplace(cell.row, cell.col);
        // The grid keeps its own map of selected cells beside the view's selection model; every
        // call checks that both hold the same number of cells.
        EXPECT_EQ(static_cast<size_t>(m_Grid.View()->selectionModel()->selectedIndexes().size()),
                  cells.size());
        return cells;
    }
    CInPlaceEdit* Editor(const CCellID& cell) const
    {
        // Gives null when the cell has no editor open, so tests assert on the result before using
        // it.
        return dynamic_cast<CInPlaceEdit*>(m_Grid.GetCell(cell.row, cell.col)->GetEditWnd());
    }

    CGridCtrl m_Grid{nullptr, 30, 8, 1, 1};
    Notices m_Seen;
    int m_Refused = 0;
};

TEST_F(GridInputTest, ArrowsSelectTheNewFocusCellAndShiftExtends)
{
    Click(2, 2);
    // Drops the notices of the click, so that only those of the key remain to compare.
    m_Seen.clear();
    QTest::keyClick(m_Grid.View(), Qt::Key_Right);
    EXPECT_EQ(m_Seen, (Notices{{GVN_SELCHANGING, 2, 3}, {GVN_SELCHANGED, 2, 3}}));
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(2, 3));
    EXPECT_EQ(Selected(), (::quenmark::Cells{{2, 3}}));
    // Shift keeps (2, 3) as the start: Down makes the block (2, 3) to (3, 3), and Left widens it
    // to columns 2 and 3 of both rows.
    QTest::keyClick(m_Grid.View(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(m_Grid.View(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (::quenmark::Cells{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(3, 2));
    // The view's current index is the focus cell.
    EXPECT_EQ(m_Grid.View()->currentIndex(), m_Grid.View()->model()->index(2, 1));
}

TEST_F(GridInputTest, CtrlClickUnselectsOneCellAndCtrlDragAddsABlock)
{
    QTest::mousePress(Cells(), Qt::LeftButton, {}, At(1, 1));
    QTest::mouseMove(Cells(), At(2, 2));
    QTest::mouseRelease(Cells(), Qt::LeftButton, {}, At(2, 2));
    EXPECT_EQ(Selected(), (::quenmark::Cells{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    // The cell is already selected, so Ctrl takes it out of the block and the other three stay.
    Click(1, 2, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (::quenmark::Cells{{1, 1}, {2, 1}, {2, 2}}));
    // This press starts on an unselected cell, so Ctrl adds the dragged block to what is there
    // instead of replacing it.
    QTest::mousePress(Cells(), Qt::LeftButton, Qt::ControlModifier, At(4, 3));
    QTest::mouseMove(Cells(), At(5, 3));
    QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::ControlModifier, At(5, 3));
    EXPECT_EQ(Selected(), (::quenmark::Cells{{1, 1}, {2, 1}, {2, 2}, {4, 3}, {5, 3}}));
    // A right click moves the focus and leaves the selection.
    QTest::mouseClick(Cells(), Qt::RightButton, {}, At(6, 6));
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(6, 6));
    EXPECT_EQ(Selected().size(), 5u);
    EXPECT_EQ(m_Seen.back(), Notice(NM_RCLICK, 6, 6));
}

TEST_F(GridInputTest, HeadingClicksSelectColumnsRowsOrEverything)
{
    QTest::mouseClick(Headings()->viewport(), Qt::LeftButton, {}, HeadingAt(3, 20));
    // The heading row is not part of the selection: 30 rows less one leave 29 cells.
    EXPECT_EQ(Selected().size(), 29u);
    EXPECT_TRUE(Selected().count({29, 3}));
    QHeaderView* rows = m_Grid.View()->verticalHeader();
    // Section 1 is grid row 2; 8 columns less the heading column leave 7 cells.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(5, rows->sectionViewportPosition(1) + 8));
    EXPECT_EQ(Selected().size(), 7u);
    EXPECT_TRUE(Selected().count({2, 7}));
    // QTableView's corner button is reachable only as a child widget; it covers the place where
    // heading row and column cross.
    auto* corner = m_Grid.View()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Selected().size(), 29u * 7u);
}

TEST_F(GridInputTest, AColumnBorderDraggedPastItsLeftEdgeHidesOrKeepsAPixel)
{
    for (const bool hide : {true, false}) {
        m_Grid.Settings().allowColumnHide = hide;
        m_Grid.SetColumnWidth(2, 60);
        // Pixel 59 is the last one of a column 60 wide, so the press falls on its right border.
        const QPoint border = HeadingAt(2, 59);
        QTest::mousePress(Headings()->viewport(), Qt::LeftButton, {}, border);
        EXPECT_EQ(m_Grid.GetMouseMode(), MOUSE_SIZING_COL);
        // Released 20 pixels left of the column's own left edge, the width would be -20; it is
        // raised to 0 where hiding is allowed and to 1 where it is not.
        const QPoint left = HeadingAt(2, -20);
        QTest::mouseMove(Headings()->viewport(), left);
        QTest::mouseRelease(Headings()->viewport(), Qt::LeftButton, {}, left);
        EXPECT_EQ(m_Grid.GetColumnWidth(2), hide ? 0 : 1) << "hide " << hide;
        EXPECT_EQ(m_Grid.View()->isColumnHidden(1), hide);
        EXPECT_EQ(m_Grid.GetMouseMode(), MOUSE_NOTHING);
    }
    // Wider by dragging the border to the right.
    m_Grid.SetColumnWidth(3, 60);
    QTest::mousePress(Headings()->viewport(), Qt::LeftButton, {}, HeadingAt(3, 59));
    // No move is sent in between: the width comes from the release point alone, 90 pixels from the
    // column's left edge.
    QTest::mouseRelease(Headings()->viewport(), Qt::LeftButton, {}, HeadingAt(3, 90));
    EXPECT_EQ(m_Grid.GetColumnWidth(3), 90);
}

TEST_F(GridInputTest, DoubleClickJustRightOfALeftBorderSizesTheColumnBefore)
{
    m_Grid.SetColumnWidth(2, 200);
    // One pixel inside column 3 still belongs to the border it shares with column 2, so column 2
    // is the one fitted to its text.
    QTest::mouseDClick(Headings()->viewport(), Qt::LeftButton, {}, HeadingAt(3, 1));
    const int wanted = std::max(m_Grid.GetCellExtent(1, 2).width, m_Grid.GetCellExtent(0, 2).width);
    EXPECT_LT(m_Grid.GetColumnWidth(2), 200);
    EXPECT_GE(m_Grid.GetColumnWidth(2), wanted);
    EXPECT_EQ(m_Grid.GetColumnWidth(3), 60);
}

TEST_F(GridInputTest, TabWrapsToTheNextRowExceptAtTheLast)
{
    struct Case
    {
        CCellID from;
        Qt::Key key;
        CCellID to;
    };
    // Row 29 and column 7 are the last, row 1 and column 1 the first that are not fixed, so the
    // cases that stay put sit in the outermost cells.
    const Case cases[] = {
        {{3, 7}, Qt::Key_Tab, {4, 1}},     {{29, 7}, Qt::Key_Tab, {29, 7}}, {{4, 1}, Qt::Key_Backtab, {3, 7}},
        {{1, 1}, Qt::Key_Backtab, {1, 1}}, {{5, 5}, Qt::Key_Home, {5, 1}},  {{5, 5}, Qt::Key_End, {5, 7}},
        {{1, 1}, Qt::Key_Up, {1, 1}},      {{1, 1}, Qt::Key_Left, {1, 1}},
    };
    for (const Case& c : cases) {
        m_Grid.SetFocusCell(c.from);
        m_Grid.EnsureVisible(c.from.row, c.from.col);
        QTest::keyClick(m_Grid.View(), c.key);
        EXPECT_EQ(m_Grid.GetFocusCell(), c.to) << "from " << c.from.row << "," << c.from.col;
    }
    // A wrap scrolls back to the left.
    m_Grid.SetFocusCell(3, 7);
    m_Grid.EnsureVisible(3, 7);
    // Without this the check for 0 after the Tab would prove nothing, as the view might never have
    // scrolled.
    ASSERT_GT(m_Grid.View()->horizontalScrollBar()->value(), 0);
    QTest::keyClick(m_Grid.View(), Qt::Key_Tab);
    EXPECT_EQ(m_Grid.View()->horizontalScrollBar()->value(), 0);
    // Ctrl+End goes to the last cell and shows it.
    QTest::keyClick(m_Grid.View(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(29, 7));
    EXPECT_TRUE(m_Grid.IsCellVisible(29, 7));
    // With Tab moving to the next control the focus leaves the grid.
    m_Grid.Settings().tabMovesToNextControl = true;
    // The key is handed on before any target cell is worked out, so the grid's focus cell must not
    // change.
    QTest::keyClick(m_Grid.View(), Qt::Key_Tab);
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(29, 7));
}

TEST_F(GridInputTest, PagesMoveByTheRowsScrolled)
{
    Click(1, 1);
    QTest::keyClick(m_Grid.View(), Qt::Key_PageDown);
    const int top = m_Grid.GetTopleftNonFixedCell().row;
    EXPECT_GT(top, 1);
    // The focus moves by as many rows as the top row did: from row 1, with the top going from 1 to
    // top, it lands on top itself.
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(top, 1));
    QTest::keyClick(m_Grid.View(), Qt::Key_PageUp);
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(1, 1));
    // Nothing left to scroll: the first row.
    QTest::keyClick(m_Grid.View(), Qt::Key_PageUp);
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridInputTest, TypingEditsOnlyEditableCells)
{
    Click(2, 2);
    m_Grid.SetItemState(2, 2, m_Grid.GetItemState(2, 2) | GVIS_READONLY);
    QTest::keyClick(m_Grid.View(), Qt::Key_A);
    EXPECT_FALSE(m_Grid.GetCell(2, 2)->IsEditing());
    // F2 opens the editor with the caret after the text.
    QTest::keyClick(m_Grid.View(), Qt::Key_Right);
    // The Right key moved to (2, 3) and sent selection notices; they are dropped so that F2's
    // single notice stands alone.
    m_Seen.clear();
    QTest::keyClick(m_Grid.View(), Qt::Key_F2);
    CInPlaceEdit* editor = Editor({2, 3});
    ASSERT_NE(editor, nullptr);
    // The text "2,3" has three characters, so position 3 is behind the last.
    EXPECT_EQ(editor->cursorPosition(), 3);
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(m_Seen, (Notices{{GVN_BEGINLABELEDIT, 2, 3}}));
    // Closes the editor, so that IsEditing below tells only about the refused attempt.
    QTest::keyClick(editor, Qt::Key_Escape);
    // The owner may forbid an edit.
    m_Refused = GVN_BEGINLABELEDIT;
    QTest::keyClick(m_Grid.View(), Qt::Key_7);
    EXPECT_FALSE(m_Grid.GetCell(2, 3)->IsEditing());
}

TEST_F(GridInputTest, DeleteClearsTheSelectionAndCtrlKeypadPlusSizesEveryColumn)
{
    QTest::mousePress(Cells(), Qt::LeftButton, {}, At(1, 1));
    QTest::mouseMove(Cells(), At(1, 2));
    QTest::mouseRelease(Cells(), Qt::LeftButton, {}, At(1, 2));
    QTest::keyClick(m_Grid.View(), Qt::Key_Delete);
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "");
    EXPECT_EQ(m_Grid.GetItemText(1, 2), "");
    EXPECT_EQ(m_Grid.GetItemText(1, 3), "1,3");
    // Clearing texts leaves the focus where the drag ended.
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(1, 2));
    QTest::keyClick(m_Grid.View(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    // A text as short as "1,5" needs less than the 60 pixels set at the start.
    EXPECT_LT(m_Grid.GetColumnWidth(5), 60);
    // A right click outside the cells tells the owner (-1, -1).
    m_Grid.SetColumnWidth(7, 10);
    QTest::mouseClick(Cells(), Qt::RightButton, {}, QPoint(Cells()->width() - 2, 5));
    EXPECT_EQ(m_Seen.back(), Notice(NM_RCLICK, -1, -1));
}

TEST_F(GridInputTest, AnEditEndedWithDownEditsTheCellBelow)
{
    Click(2, 2);
    QTest::keyClick(m_Grid.View(), Qt::Key_X);
    CInPlaceEdit* editor = Editor({2, 2});
    ASSERT_NE(editor, nullptr);
    // The editor reports the key that ended it; the grid stores the text, moves down as for a
    // plain Down key and opens the next editor.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(m_Grid.GetItemText(2, 2), "x");
    EXPECT_TRUE(m_Grid.GetModified(2, 2));
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(3, 2));
    CInPlaceEdit* below = Editor({3, 2});
    ASSERT_NE(below, nullptr);
    // An editor reached by an arrow key has its whole text selected, so the "9" typed next would
    // replace it.
    EXPECT_EQ(below->selectedText(), "3,2");
    // A refused end puts the old text back.
    m_Refused = GVN_ENDLABELEDIT;
    QTest::keyClicks(below, "9");
    QTest::keyClick(below, Qt::Key_Return);
    EXPECT_EQ(m_Grid.GetItemText(3, 2), "3,2");
    EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(3, 2));
}

TEST_F(GridInputTest, AClickOnTheFocusCellsTextEditsOnRelease)
{
    // The first click only moves the focus here. The second finds the focus already on the cell
    // and prepares an edit, which opens on the release.
    Click(4, 4);
    EXPECT_FALSE(m_Grid.GetCell(4, 4)->IsEditing());
    Click(4, 4);
    ASSERT_NE(Editor({4, 4}), nullptr);
    EXPECT_EQ(Editor({4, 4})->cursorPosition(), 3);
}

TEST_F(GridInputTest, HoldingTheButtonBelowTheGridGrowsTheSelectionRowByRow)
{
    const CCellRange shown = m_Grid.GetVisibleNonFixedCellRange();
    // The last row shown whole.
    const int last = shown.maxRow - 1;
    QTest::mousePress(Cells(), Qt::LeftButton, {}, At(last, 2));
    ASSERT_TRUE(m_Grid.IsAutoScrolling());
    // A point below the viewport selects nothing by itself; the grid only remembers it for the
    // autoscroll steps.
    QTest::mouseMove(Cells(), QPoint(At(last, 2).x(), Cells()->height() + 30));
    int top = m_Grid.GetTopleftNonFixedCell().row;
    for (int step = 1; step <= 3; ++step) {
        // Calls the step directly, so the test does not depend on the timer's period.
        m_Grid.OnAutoScroll();
        EXPECT_EQ(m_Grid.GetFocusCell(), CCellID(last + step, 2));
        // At least, not exactly: a step selects up to the row under the bottom pixel, which can
        // lie beyond the focus row.
        EXPECT_GE(m_Grid.GetSelectedCellRange().maxRow, last + step);
        EXPECT_EQ(m_Grid.GetSelectedCellRange().minRow, last);
        EXPECT_GT(m_Grid.GetTopleftNonFixedCell().row, top);
        top = m_Grid.GetTopleftNonFixedCell().row;
    }
    QTest::mouseRelease(Cells(), Qt::LeftButton, {}, QPoint(At(last, 2).x(), Cells()->height() + 30));
    EXPECT_FALSE(m_Grid.IsAutoScrolling());
}

} // namespace
} // namespace quenmark
