/*
 * Clicks real check box and button cells in a shown grid and checks what changes and who is told.
 * The fixture fills the columns, records end-of-edit notices and finds a cell's place on screen;
 * the tests send mouse clicks to the table view's viewport, so the whole path from view to cell
 * takes part.
 */
#include "quenmark/controls/grid_cell_kinds_painter.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace quenmark {
namespace {

using Notice = std::tuple<int, int, int>;

// A shown grid of 6 rows and 3 columns with a heading row; column 1 holds
// check boxes and column 2 buttons; notifications are recorded.
class GridCellKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts at 1 because row 0 is the heading.
        for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
            m_Grid.SetCellType(row, 1, "CGridCellCheck");
            m_Grid.SetCellType(row, 2, "CGridCellButton");
            m_Grid.SetItemText(row, 2, "Show");
        }
        for (int col = 0; col < m_Grid.GetColumnCount(); ++col)
            m_Grid.SetColumnWidth(col, 80);
        m_Grid.SetNotifyHandler([this](int code, int row, int col) {
            // Other notices are let through unrecorded, so the tests can compare the whole list.
            if (code == GVN_ENDLABELEDIT)
                m_Seen.emplace_back(code, row, col);
            return 0L;
        });
        m_Grid.resize(400, 300);
        m_Grid.show();
        // The clicks are aimed by the view's layout, so the window has to be up before a test body
        // runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Grid));
    }
    QRect CellRect(int row, int col) const
    {
        // The view's model does not count the heading row: grid row 1 is model row 0.
        return m_Grid.View()->visualRect(m_Grid.View()->model()->index(row - 1, col));
    }
    // The reference cast throws std::bad_cast if the cell is of another kind, which fails the
    // test.
    CGridCellCheck& Check(int row) const { return dynamic_cast<CGridCellCheck&>(*m_Grid.GetCell(row, 1)); }

    CGridCtrl m_Grid{nullptr, 6, 3, 1, 0};
    std::vector<Notice> m_Seen;
};

TEST_F(GridCellKindsTest, ACheckBoxInAnyRowTogglesAndNotifiesForTheCorner)
{
    for (int row : {1, 4}) {
        const QRect cell = CellRect(row, 1);
        QTest::mouseClick(m_Grid.View()->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(Check(row).GetCheck(), 1) << row;
    }
    // Clicks in rows 1 and 4 both report row 0 and column 0, not the cell that was clicked.
    EXPECT_EQ(m_Seen, (std::vector<Notice>{{GVN_ENDLABELEDIT, 0, 0}, {GVN_ENDLABELEDIT, 0, 0}}));
    // Near the cell's left edge, outside the box: nothing changes.
    QTest::mouseClick(m_Grid.View()->viewport(), Qt::LeftButton, {}, CellRect(2, 1).topLeft() + QPoint(2, 2));
    EXPECT_EQ(Check(2).GetCheck(), 0);
    EXPECT_EQ(m_Seen.size(), 2u);
}

TEST_F(GridCellKindsTest, AButtonCallsBackWithItsRow)
{
    std::vector<int> rows;
    // Every button gets a callback, so a list holding just 3 shows that the other rows' buttons
    // stayed quiet.
    for (int row = 1; row < m_Grid.GetRowCount(); ++row)
        dynamic_cast<CGridCellButton&>(*m_Grid.GetCell(row, 2)).SetClickCallback([&rows](int r) {
            rows.push_back(r);
        });
    QTest::mouseClick(m_Grid.View()->viewport(), Qt::LeftButton, {}, CellRect(3, 2).center());
    EXPECT_EQ(rows, std::vector<int>{3});
    // A click in another cell kind calls nothing.
    QTest::mouseClick(m_Grid.View()->viewport(), Qt::LeftButton, {}, CellRect(3, 0).center());
    // The list still holds only the earlier click.
    EXPECT_EQ(rows, std::vector<int>{3});
}

} // namespace
} // namespace quenmark
