/*
 * Checks GridModel's selection by comparing the cells that carry the selected bit with an expected
 * block. The fixture's tests mostly read the state through Selected, which also compares the bits
 * with the model's own map, so both records of the selection are checked together. The last test
 * uses a subclass that counts reports and collects redrawn ranges, to pin down how often a change
 * is announced.
 */
#include "quenmark/controls/core/grid_model.h"

#include <gtest/gtest.h>

#include <set>

namespace quenmark {
namespace {

using Cells = std::set<std::pair<int, int>>;

// The cells whose selected bit is set; the map must hold exactly those.
Cells Selected(const GridModel& grid)
{
    Cells cells;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (grid.GetItemState(r, c) & GVIS_SELECTED)
                cells.emplace(r, c);
    Cells mapped;
    for (const auto& [key, cell] : grid.GetSelectedCellMap())
        mapped.emplace(cell.row, cell.col);
    EXPECT_EQ(cells, mapped);
    return cells;
}

Cells Block(int r1, int c1, int r2, int c2)
{
    Cells cells;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            cells.emplace(r, c);
    return cells;
}

class SelectionTest : public ::testing::Test
{
protected:
    // Six rows and five columns with one fixed row and one fixed column, so by default cells (1,
    // 1) to (5, 4) can be selected.
    GridModel m_Grid{6, 5, 1, 1};
};

TEST_F(SelectionTest, RangesAreRaisedOutOfTheFixedCellsAndReplaceTheSelection)
{
    // Row 0 and column 0 are fixed, so the lower corner is raised to (1, 1) while (2, 2) stays.
    m_Grid.SetSelectedRange(0, 0, 2, 2);
    EXPECT_EQ(Selected(m_Grid), Block(1, 1, 2, 2));
    EXPECT_EQ(m_Grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 2));
    m_Grid.SetSelectedRange(3, 3, 4, 4);
    EXPECT_EQ(Selected(m_Grid), Block(3, 3, 4, 4));
    // Unselecting a block keeps the rest.
    m_Grid.SetSelectedRange(3, 3, 3, 4, false, false);
    EXPECT_EQ(Selected(m_Grid), Block(4, 3, 4, 4));
    // A negative bound only unselects.
    m_Grid.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_TRUE(Selected(m_Grid).empty());
    // An empty selection gives the inside-out start range: the row and column counts as minimums,
    // -1 as maximums.
    EXPECT_EQ(m_Grid.GetSelectedCellRange(), CCellRange(6, 5, -1, -1));
    // Row-heading columns may join a row selection.
    m_Grid.Settings().fixedColumnsInRowSelection = true;
    m_Grid.SetSelectedRange(1, 0, 1, 1);
    EXPECT_EQ(Selected(m_Grid), Block(1, 0, 1, 1));
}

TEST_F(SelectionTest, TheKeptSelectionIsAddedTo)
{
    m_Grid.SetSelectedRange(1, 1, 1, 1);
    m_Grid.KeepSelection(true);
    m_Grid.SetSelectedRange(3, 2, 4, 2);
    Cells both = Block(3, 2, 4, 2);
    both.emplace(1, 1);
    EXPECT_EQ(Selected(m_Grid), both);
    // List mode with single rows does not add.
    m_Grid.Settings().listMode = true;
    m_Grid.Settings().singleRowSelection = true;
    // The kept map still holds (1, 1), yet this combination of settings skips adding it back.
    m_Grid.SetSelectedRange(3, 2, 4, 2);
    EXPECT_EQ(Selected(m_Grid), Block(3, 2, 4, 2));
    m_Grid.ResetSelectedRange();
    EXPECT_TRUE(Selected(m_Grid).empty());
}

TEST_F(SelectionTest, ShapesFollowTheMouseMode)
{
    struct Case
    {
        int mode;
        CCellID start;
        CCellID to;
        bool singleCol;
        Cells expected;
    };
    const Case cases[] = {
        {MOUSE_SELECT_CELLS, {2, 3}, {4, 1}, false, Block(2, 1, 4, 3)},
        {MOUSE_SELECT_ROW, {2, 3}, {3, 1}, false, Block(2, 1, 3, 4)},
        {MOUSE_SELECT_COL, {0, 2}, {0, 3}, false, Block(1, 2, 5, 3)},
        {MOUSE_SELECT_COL, {0, 2}, {0, 3}, true, Block(1, 3, 5, 3)},
        {MOUSE_SELECT_ALL, {0, 0}, {0, 0}, false, Block(1, 1, 5, 4)},
        {MOUSE_NOTHING, {1, 1}, {2, 2}, false, {}},
    };
    for (const Case& c : cases) {
        // Each case starts without selection, kept cells or focus, so nothing carries over from
        // the case before.
        m_Grid.ResetSelectedRange();
        m_Grid.Settings().singleColSelection = c.singleCol;
        m_Grid.SetMouseMode(c.mode);
        m_Grid.SetSelectionStart(c.start);
        m_Grid.OnSelecting(c.to);
        EXPECT_EQ(Selected(m_Grid), c.expected) << "mode " << c.mode;
    }
    // Nothing at all with selection off.
    m_Grid.ResetSelectedRange();
    m_Grid.Settings().enableSelection = false;
    m_Grid.SelectAllCells();
    EXPECT_TRUE(m_Grid.GetSelectedCellMap().empty());
}

// Counts how often the window would hear of a selection change.
class CountingGrid : public GridModel
{
public:
    using GridModel::GridModel;
    int changes = 0;
    std::vector<CCellRange> redrawn;

protected:
    void SelectionChanged() override { ++changes; }
    void CellsChanged(const CCellRange& range) override { redrawn.push_back(range); }
};

TEST(SelectionReportTest, OneReportPerOperationAndHeadingsOfTheFocus)
{
    CountingGrid grid(6, 5, 1, 1);
    // Twenty cells change state here, but the batch in SetSelectedRange folds them into one
    // report.
    grid.SelectAllCells();
    EXPECT_EQ(grid.changes, 1);
    grid.redrawn.clear();
    // A focus in the fixed cells is raised; the headings of its row and column are redrawn.
    EXPECT_EQ(grid.SetFocusCell(0, 0), CCellID());
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
    EXPECT_EQ(grid.changes, 2);
    // (0, 1) is the heading of column 1 and (1, 0) that of row 1, the ranges redrawHeadings gives
    // for a focus at (1, 1).
    EXPECT_NE(std::find(grid.redrawn.begin(), grid.redrawn.end(), CCellRange(0, 1, 0, 1)),
              grid.redrawn.end());
    EXPECT_NE(std::find(grid.redrawn.begin(), grid.redrawn.end(), CCellRange(1, 0, 1, 0)),
              grid.redrawn.end());
    // Setting the focus where it already is returns before a batch opens, so the count stays at 2.
    EXPECT_EQ(grid.SetFocusCell(1, 1), CCellID(1, 1));
    EXPECT_EQ(grid.changes, 2);
    EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_FOCUSED);
    grid.ResetSelectedRange();
    // Losing the selection and the focus together counts as one change, since ResetSelectedRange
    // holds an outer batch over both steps.
    EXPECT_EQ(grid.changes, 3);
    EXPECT_EQ(grid.GetFocusCell(), CCellID());
    EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_FOCUSED);
}

} // namespace
} // namespace quenmark
