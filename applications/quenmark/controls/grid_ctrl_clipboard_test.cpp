/*
 * Drives shown grids with synthesized key, mouse and drag events, and with direct calls to the
 * drag handlers, then checks cell texts, states and the clipboard. The fixture's grid stores its
 * own cells and serves the clipboard, text drop and column tests; the row drag test builds a
 * virtual grid whose texts come from a callback. Positions are worked out from the view's layout,
 * so a grid has to be exposed before anything is aimed at it.
 */
#include "quenmark/controls/grid_ctrl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// A shown 4 x 4 grid with a heading row and column; cells a, b / c, d at (1..2, 1..2).
class GridClipboardTest : public ::testing::Test
{
protected:
    // The clipboard is shared by the whole process, so it is cleared to keep text from an earlier
    // test from enabling Paste or being pasted here.
    void SetUp() override
    {
        m_Grid.SetItemText(1, 1, "a");
        m_Grid.SetItemText(1, 2, "b");
        m_Grid.SetItemText(2, 1, "c");
        m_Grid.SetItemText(2, 2, "d");
        m_Grid.resize(400, 300);
        m_Grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
        m_Grid.View()->setFocus();
        QApplication::clipboard()->clear();
    }
    QPoint At(int row, int col) const
    {
        // Grid coordinates count the heading row and column while the view's model does not, so
        // cell (2, 1) is index (1, 0). The result is in viewport coordinates.
        return m_Grid.View()->visualRect(m_Grid.View()->model()->index(row - 1, col - 1)).center();
    }
    // Sends a drag of `data` over the widget at `point` and drops it there.
    bool DragAndDrop(QWidget* widget, const QPoint& point, const QMimeData& data)
    {
        // Enter, move and drop follow the order of a real drag, and a refusal at one stage ends
        // it, so false can come from any of the three. No QDrag is running, so the events have no
        // source and the grid treats them as coming from outside.
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &drop);
        return drop.isAccepted();
    }

    CGridCtrl m_Grid{nullptr, 4, 4, 1, 1};
};

TEST_F(GridClipboardTest, CtrlCCopiesTheSelectionAndCtrlVPastesAtItsTopLeft)
{
    // Nothing is selected yet, and Copy depends on the selection alone.
    EXPECT_FALSE(m_Grid.CopyAction()->isEnabled());
    m_Grid.SetFocusCell(1, 1);
    m_Grid.SetSelectedRange(1, 1, 2, 2);
    EXPECT_TRUE(m_Grid.CopyAction()->isEnabled());
    QTest::keyClick(m_Grid.View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\r\nc\td");
    // The raw bytes are checked as well, to show that rows stay separated by CR LF in the plain
    // text format itself.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data("text/plain"), QByteArray("a\tb\r\nc\td"));
    EXPECT_TRUE(m_Grid.PasteAction()->isEnabled());
    // A single selected cell is enough to place the whole 2 x 2 block: its top-left "a" replaces
    // "d" at (2, 2) and the rest spills into the empty cells to the right and below.
    m_Grid.SetSelectedRange(2, 2, 2, 2);
    QTest::keyClick(m_Grid.View(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_Grid.GetItemText(2, 2), "a");
    EXPECT_EQ(m_Grid.GetItemText(2, 3), "b");
    EXPECT_EQ(m_Grid.GetItemText(3, 2), "c");
    EXPECT_EQ(m_Grid.GetItemText(3, 3), "d");
    // The paste leaves its block selected, and that selection is what Ctrl+X then copies and
    // clears.
    EXPECT_EQ(m_Grid.GetSelectedCellRange(), CCellRange(2, 2, 3, 3));
    // Cut empties what it copied.
    QTest::keyClick(m_Grid.View(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\r\nc\td");
    EXPECT_EQ(m_Grid.GetItemText(3, 3), "");
}

TEST_F(GridClipboardTest, NothingIsPastedOntoAReadOnlyFocusCell)
{
    // With text on the clipboard and a valid focus cell, the read-only flag is the one thing left
    // that can disable Paste.
    QApplication::clipboard()->setText("x\ty");
    m_Grid.SetFocusCell(1, 1);
    // SetItemState is given the whole state, so the flag is combined with the current one to keep
    // the others.
    m_Grid.SetItemState(1, 1, m_Grid.GetItemState(1, 1) | GVIS_READONLY);
    EXPECT_FALSE(m_Grid.PasteAction()->isEnabled());
    QTest::keyClick(m_Grid.View(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "a");
    // A paste that skipped only the read-only cell would have put "y" here.
    EXPECT_EQ(m_Grid.GetItemText(1, 2), "b");
    // A grid that may not be edited cuts nothing either.
    m_Grid.Settings().editable = false;
    m_Grid.SetSelectedRange(2, 1, 2, 2);
    QTest::keyClick(m_Grid.View(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(m_Grid.GetItemText(2, 1), "c");
}

TEST_F(GridClipboardTest, TextDropsOnlyWhenEnabled)
{
    QMimeData text;
    // A comma separates cells in dropped text, so a drop at (2, 1) also fills (2, 2).
    text.setText("p,q");
    QWidget* cells = m_Grid.View()->viewport();
    // Drag and drop is still off, so the enter event is refused and neither text nor highlight
    // reaches the cell.
    EXPECT_FALSE(DragAndDrop(cells, At(1, 1), text));
    EXPECT_EQ(m_Grid.GetItemText(1, 1), "a");
    EXPECT_FALSE(m_Grid.GetItemState(1, 1) & GVIS_DROPHILITED);

    m_Grid.Settings().enableDragAndDrop = true;
    // Enter and leave are sent singly here because the highlight exists only between them;
    // DragAndDrop would run on to the drop.
    QDragEnterEvent enter(At(2, 1), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(cells, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(m_Grid.GetItemState(2, 1) & GVIS_DROPHILITED);
    QDragLeaveEvent leave;
    QApplication::sendEvent(cells, &leave);
    EXPECT_FALSE(m_Grid.GetItemState(2, 1) & GVIS_DROPHILITED);

    EXPECT_TRUE(DragAndDrop(cells, At(2, 1), text));
    EXPECT_EQ(m_Grid.GetItemText(2, 1), "p");
    EXPECT_EQ(m_Grid.GetItemText(2, 2), "q");
    EXPECT_FALSE(m_Grid.GetItemState(2, 1) & GVIS_DROPHILITED);
    // A read-only cell takes no drop.
    m_Grid.SetItemState(1, 1, m_Grid.GetItemState(1, 1) | GVIS_READONLY);
    EXPECT_FALSE(DragAndDrop(cells, At(1, 1), text));
    // A drag from the grid itself would move rows, which a grid storing its cells cannot.
    const QRect client = m_Grid.ClientRectInWidget();
    // The handlers take client coordinates, so this repeats what ClientPoint does: map to the grid
    // widget, then subtract the client area's origin.
    const QPoint inside = cells->mapTo(&m_Grid, At(2, 2)) - client.topLeft();
    const GridPoint point{inside.x(), inside.y()};
    // The handlers are called directly because synthesized events cannot pass for a drag that the
    // grid started.
    EXPECT_EQ(m_Grid.OnDragEnter(text, {}, point, true), Qt::IgnoreAction);
    // The refused enter has reset the drag cell, so the drop finds no row to move.
    EXPECT_FALSE(m_Grid.OnDrop(text, point, true));
    EXPECT_EQ(m_Grid.GetItemText(2, 2), "q");
    // Without row moves, an internal drag is treated as plain text again, and Control turns the
    // move into a copy.
    m_Grid.Settings().dragMovesRows = false;
    EXPECT_EQ(m_Grid.OnDragEnter(text, Qt::ControlModifier, point, true), Qt::CopyAction);
}

// A virtual grid's row pressed and dragged within the grid lands just after
// the row it is dropped on; the owner's rows are shown in that order.
TEST(GridRowDragTest, AVirtualGridsDraggedRowMovesAfterTheRowDroppedOn)
{
    // Declared before the grid because the callback holds a reference to it. The list itself is
    // never reordered, so a changed order in texts() comes from the grid's own mapping of shown
    // rows to the owner's rows.
    const std::vector<std::string> names{"Name", "a", "b", "c", "d"};
    CGridCtrl grid;
    grid.SetVirtualMode(true);
    grid.SetCallbackFunc([&](GridDispInfo* info, intptr_t) {
        info->text = names[static_cast<size_t>(info->row)];
        return true;
    });
    grid.SetRowCount(5);
    grid.SetColumnCount(1);
    grid.SetFixedRowCount(1);
    grid.Settings().enableDragAndDrop = true;
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget* cells = grid.View()->viewport();
    // This grid has one fixed row and no fixed column, so only the row is shifted by one.
    const auto at = [&](int row) {
        return grid.View()->visualRect(grid.View()->model()->index(row - 1, 0)).center();
    };
    const auto client = [&](int row) {
        const QPoint inside = cells->mapTo(&grid, at(row)) - grid.ClientRectInWidget().topLeft();
        return GridPoint{inside.x(), inside.y()};
    };
    const auto texts = [&] {
        std::vector<std::string> shown;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            shown.push_back(grid.GetItemText(row, 0));
        return shown;
    };

    QMimeData data;
    data.setText("a");
    // OnDrop takes the row to move from the last cell pressed, so each drag begins with a real
    // press; the release keeps the mouse from staying down.
    QTest::mousePress(cells, Qt::LeftButton, {}, at(1));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, at(1));
    EXPECT_EQ(grid.OnDragEnter(data, {}, client(1), true), Qt::MoveAction);
    EXPECT_EQ(grid.OnDragOver(data, {}, client(3), true), Qt::MoveAction);
    // Row 1 ("a") dropped on row 3 ("c") lands after it, and "b" and "c" each move up one.
    EXPECT_TRUE(grid.OnDrop(data, client(3), true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "c", "a", "d"}));

    // Upwards: "d" (shown at 4) dropped on "b" (shown at 1) comes after it.
    QTest::mousePress(cells, Qt::LeftButton, {}, at(4));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, at(4));
    grid.OnDragEnter(data, {}, client(4), true);
    grid.OnDragOver(data, {}, client(1), true);
    EXPECT_TRUE(grid.OnDrop(data, client(1), true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "d", "c", "a"}));

    // Dropped back on itself: nothing moves.
    QTest::mousePress(cells, Qt::LeftButton, {}, at(2));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, at(2));
    // No OnDragOver is needed: the enter already makes row 2 the drag cell, the same row that was
    // pressed.
    grid.OnDragEnter(data, {}, client(2), true);
    EXPECT_FALSE(grid.OnDrop(data, client(2), true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST_F(GridClipboardTest, AHeadingDroppedOnAnotherMovesItsColumn)
{
    // Both heading and body cells are filled, so the test shows that a column moves as a whole.
    m_Grid.SetItemText(0, 1, "A");
    m_Grid.SetItemText(0, 3, "C");
    m_Grid.SetItemText(1, 3, "e");
    m_Grid.Settings().columnReorder = true;
    QHeaderView* headings = m_Grid.View()->horizontalHeader();
    // The header has no section for the fixed column, hence col - 1; the point lies 20 pixels into
    // the section.
    const auto heading = [&](int col) { return QPoint(headings->sectionViewportPosition(col - 1) + 20, 5); };
    // The press on the heading is what sets the dragged column, which the drop handlers then test.
    QTest::mousePress(headings->viewport(), Qt::LeftButton, {}, heading(1));
    EXPECT_EQ(m_Grid.GetDraggedColumn(), 1);
    // A column drag needs no text, since the column is known from the press.
    const QMimeData none;
    EXPECT_TRUE(DragAndDrop(headings->viewport(), heading(3), none));
    // Column 1 takes the target's place and those between shift left: headings "A", empty, "C"
    // become empty, "C", "A".
    EXPECT_EQ(m_Grid.GetItemText(0, 3), "A");
    EXPECT_EQ(m_Grid.GetItemText(1, 3), "a");
    EXPECT_EQ(m_Grid.GetItemText(0, 2), "C");
    EXPECT_EQ(m_Grid.GetItemText(1, 2), "e");
    EXPECT_EQ(m_Grid.GetDraggedColumn(), -1);
    EXPECT_EQ(m_Grid.View()->model()->headerData(2, Qt::Horizontal).toString(), "A");
}

} // namespace
} // namespace quenmark
