/*
 * Works out the cell that a move from a given cell leads to, passing over rows and columns that
 * have no height or width. The functions only read the grid and return an id, so the caller has to
 * apply the move. The single steps and tab moves return the start cell when there is nowhere to
 * go, and the tab moves use that to notice the end of a row.
 */
#include "quenmark/controls/core/grid_navigation.h"

#include "quenmark/controls/core/grid_model.h"

#include <algorithm>

namespace quenmark {

namespace {

bool RowShown(const GridModel& grid, int row)
{
    // A missing row may report -1, so the test is for above 0 and not for unequal to 0.
    return grid.GetRowHeight(row) > 0;
}

bool ColumnShown(const GridModel& grid, int col)
{
    return grid.GetColumnWidth(col) > 0;
}

// The next shown row after `row` in steps of `step` within [first, end); -1 for none.
int NextRow(const GridModel& grid, int row, int step, int first, int end)
{
    // The start row is not tested itself. Checking both bounds lets one loop serve steps of 1 and
    // -1.
    for (int r = row + step; r >= first && r < end; r += step)
        if (RowShown(grid, r))
            return r;
    return -1;
}

int NextColumn(const GridModel& grid, int col, int step, int first, int end)
{
    for (int c = col + step; c >= first && c < end; c += step)
        if (ColumnShown(grid, c))
            return c;
    return -1;
}

} // namespace

CCellID CellBelow(const GridModel& grid, CCellID from)
{
    const int row = NextRow(grid, from.row, 1, 0, grid.GetRowCount());
    return row < 0 ? from : CCellID(row, from.col);
}

CCellID CellAbove(const GridModel& grid, CCellID from)
{
    // The lower bound is the fixed row count, so moving up does not enter the heading rows.
    const int row = NextRow(grid, from.row, -1, grid.GetFixedRowCount(), grid.GetRowCount());
    return row < 0 ? from : CCellID(row, from.col);
}

CCellID CellRight(const GridModel& grid, CCellID from)
{
    const int col = NextColumn(grid, from.col, 1, 0, grid.GetColumnCount());
    return col < 0 ? from : CCellID(from.row, col);
}

CCellID CellLeft(const GridModel& grid, CCellID from)
{
    const int col = NextColumn(grid, from.col, -1, grid.GetFixedColumnCount(), grid.GetColumnCount());
    return col < 0 ? from : CCellID(from.row, col);
}

CCellID CellAfterTab(const GridModel& grid, CCellID from)
{
    const CCellID right = CellRight(grid, from);
    if (right != from)
        return right;
    const int row = NextRow(grid, from.row, 1, 0, grid.GetRowCount());
    // Starting one before the first unfixed column makes that column the first one tested. With 4
    // shown columns, 1 of them fixed, a tab from (2, 3) goes to (3, 1) if row 3 is shown.
    const int col = NextColumn(grid, grid.GetFixedColumnCount() - 1, 1, 0, grid.GetColumnCount());
    return row < 0 || col < 0 ? from : CCellID(row, col);
}

CCellID CellBeforeTab(const GridModel& grid, CCellID from)
{
    const CCellID left = CellLeft(grid, from);
    if (left != from)
        return left;
    const int row = NextRow(grid, from.row, -1, grid.GetFixedRowCount(), grid.GetRowCount());
    const int col =
        NextColumn(grid, grid.GetColumnCount(), -1, grid.GetFixedColumnCount(), grid.GetColumnCount());
    return row < 0 || col < 0 ? from : CCellID(row, col);
}

CCellID HomeCell(const GridModel& grid, CCellID from, bool ctrl)
{
    const int lastRow = grid.GetRowCount() - 1;
    const int lastCol = grid.GetColumnCount() - 1;
    int col = grid.GetFixedColumnCount();
    // The bound stops the search at the last column, even if that one is hidden.
    while (col < lastCol && !ColumnShown(grid, col))
        ++col;
    int row = ctrl ? grid.GetFixedRowCount() : from.row;
    while (row < lastRow && !RowShown(grid, row))
        ++row;
    return CCellID(row, col);
}

CCellID EndCell(const GridModel& grid, CCellID from, bool ctrl)
{
    int col = grid.GetColumnCount() - 1;
    while (col > grid.GetFixedColumnCount() && !ColumnShown(grid, col))
        --col;
    // Without ctrl the row stays as it is, unless it is hidden; then the loop moves up to a shown
    // row or the first unfixed one.
    int row = ctrl ? grid.GetRowCount() - 1 : from.row;
    while (row > grid.GetFixedRowCount() && !RowShown(grid, row))
        --row;
    return CCellID(row, col);
}

} // namespace quenmark
