/*
 * Checks that the grid's own cell geometry agrees with the QTableView inside it, in a window small
 * enough to need scrolling. SetUp sizes the cells and waits for the window, because positions and
 * scroll ranges are read from the shown view. The tests then compare rectangles, scroll bar
 * policies and wheel steps between the grid's methods and the view's widgets. The grid counts its
 * fixed row and column while the view's model does not, so conversions between them shift by one.
 */
#include "quenmark/controls/grid_ctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

// A shown grid of 20 rows of 20 pixels and 10 columns of 50, one fixed row and column.
class GridWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int col = 0; col < m_Grid.GetColumnCount(); ++col)
            m_Grid.SetColumnWidth(col, 50);
        m_Grid.SetAllRowHeights(20);
        m_Grid.resize(300, 200);
        m_Grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
    }
    // The cell as the view shows it, in grid client pixels with inclusive edges.
    GridRect ShownRect(int row, int col) const
    {
        QTableView* view = m_Grid.View();
        // The headings are not in the model, so grid cell (3, 8) is model index (2, 7).
        const QRect rect = view->visualRect(view->model()->index(row - 1, col - 1));
        const QPoint topLeft =
            view->viewport()->mapTo(&m_Grid, rect.topLeft()) - m_Grid.ClientRectInWidget().topLeft();
        return GridRect{topLeft.x(), topLeft.y(), topLeft.x() + rect.width() - 1,
                        topLeft.y() + rect.height() - 1};
    }

    CGridCtrl m_Grid{nullptr, 20, 10, 1, 1};
};

TEST_F(GridWindowTest, CellRectanglesAreWhereTheViewShowsThem)
{
    // Ten columns of 50 pixels make 500 in a window 300 wide, so column 8 comes into view only by
    // scrolling, which pushes column 1 out.
    m_Grid.EnsureVisible(3, 8);
    EXPECT_GT(m_Grid.View()->horizontalHeader()->offset(), 0);
    // The scroll bar counts columns, not pixels: at value 4 the first column after the fixed one
    // is 5.
    EXPECT_EQ(m_Grid.GetTopleftNonFixedCell().col, 1 + m_Grid.View()->horizontalScrollBar()->value());
    GridRect rect;
    ASSERT_TRUE(m_Grid.GetCellRect(3, 8, rect));
    EXPECT_EQ(rect, ShownRect(3, 8));
    EXPECT_LT(rect.right, m_Grid.ClientRectInWidget().width());
    EXPECT_TRUE(m_Grid.IsCellVisible(3, 8));
    EXPECT_FALSE(m_Grid.IsCellVisible(3, 1));
    EXPECT_EQ(m_Grid.GetCellFromPt(GridPoint{rect.left + 2, rect.top + 2}), CCellID(3, 8));
    EXPECT_EQ(m_Grid.GetCellFromPt(GridPoint{5, 5}, false), CCellID(-1, -1));
}

TEST_F(GridWindowTest, ScrollBarsOnlyWhenTheContentDoesNotFit)
{
    QTableView* view = m_Grid.View();
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Exactly as large as the room inside the frame: no bars; a pixel more height: the vertical one.
    const QRect inside = view->contentsRect();
    m_Grid.SetRowCount(5);
    m_Grid.SetAllRowHeights(inside.height() / 5);
    // The last row takes what the division leaves over: with 198 pixels inside, rows 0 to 3 get 39
    // each and row 4 gets 198 - 156 = 42.
    m_Grid.SetRowHeight(4, inside.height() - 4 * (inside.height() / 5));
    m_Grid.SetColumnCount(2);
    m_Grid.SetColumnWidth(0, 50);
    m_Grid.SetColumnWidth(1, inside.width() - 50);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    m_Grid.SetRowHeight(4, m_Grid.GetRowHeight(4) + 1);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Fixed columns wider than the window: no bars at all.
    m_Grid.SetColumnWidth(0, inside.width() + 10);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(GridWindowTest, TheWheelScrollsTheSystemsLines)
{
    QWidget* viewport = m_Grid.View()->viewport();
    const QPoint at = viewport->rect().center();
    // An angle delta of -120 is one wheel notch towards the user, which has to scroll down.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(m_Grid.View()->verticalScrollBar()->value(), QApplication::wheelScrollLines());
    EXPECT_EQ(m_Grid.GetTopleftNonFixedCell().row, 1 + QApplication::wheelScrollLines());
}

} // namespace
} // namespace quenmark
