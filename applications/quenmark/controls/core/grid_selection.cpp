/*
 * Decides which cells of a GridModel carry the selected and focused bits. OnSelecting picks a
 * shape by mouse mode; the shape functions turn the start cell and the current cell into bounds,
 * and SetSelectedRange sets the bits. The functions share the map of selected cells, a kept copy
 * of it and a batch counter, so that nested operations end in a single SelectionChanged call.
 * KeepSelection has to run before the range calls that are meant to add to an older selection.
 */
#include "quenmark/controls/core/grid_model.h"

#include <algorithm>

namespace quenmark {

// Reports a selection change once, when the outermost selection operation ends.
class SelectionBatch
{
public:
    explicit SelectionBatch(GridModel& grid) : m_Grid(grid) { ++m_Grid.m_SelectionBatch; }
    ~SelectionBatch()
    {
        // Only the outermost batch brings the counter to zero. The flag is reset before the call,
        // so a selection change made inside SelectionChanged is noted afresh and reported by its
        // own batch.
        if (--m_Grid.m_SelectionBatch == 0 && m_Grid.m_SelectionDirty) {
            m_Grid.m_SelectionDirty = false;
            m_Grid.SelectionChanged();
        }
    }
    SelectionBatch(const SelectionBatch&) = delete;
    SelectionBatch& operator=(const SelectionBatch&) = delete;

private:
    GridModel& m_Grid;
};

void GridModel::NoteSelectionChanged()
{
    if (m_SelectionBatch > 0) {
        m_SelectionDirty = true;
        return;
    }
    SelectionChanged();
}

CCellID GridModel::SetFocusCell(CCellID cell)
{
    const CCellID previous = m_FocusCell;
    if (cell == m_FocusCell)
        return previous;
    // With one fixed row and one fixed column, (0, 0) becomes (1, 1). A -1 is not raised, and a
    // cell that is still invalid afterwards means no focus.
    if (cell.row != -1 && cell.row < m_FixedRows)
        cell.row = m_FixedRows;
    if (cell.col != -1 && cell.col < m_FixedCols)
        cell.col = m_FixedCols;
    if (!IsValid(cell))
        cell = CCellID();
    // Raising may land on the cell that already has the focus; then nothing is redrawn or
    // reported.
    if (cell == m_FocusCell)
        return previous;
    const SelectionBatch batch(*this);
    // With a tracked focus the headings of the focus row and column stand out.
    const auto redrawHeadings = [this](const CCellID& at, bool colChanged, bool rowChanged) {
        if (!IsValid(at) || !m_Settings.trackFocusCell)
            return;
        if (colChanged && m_FixedRows > 0)
            CellsChanged(CCellRange(0, at.col, m_FixedRows - 1, at.col));
        if (rowChanged && m_FixedCols > 0)
            CellsChanged(CCellRange(at.row, 0, at.row, m_FixedCols - 1));
    };
    const bool colChanged = cell.col != previous.col;
    const bool rowChanged = cell.row != previous.row;
    if (IsValid(previous)) {
        SetItemState(previous.row, previous.col, GetItemState(previous.row, previous.col) & ~GVIS_FOCUSED);
        redrawHeadings(previous, colChanged, rowChanged);
    }
    m_FocusCell = cell;
    if (IsValid(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_FOCUSED);
        redrawHeadings(cell, colChanged, rowChanged);
    }
    NoteSelectionChanged();
    return previous;
}

void GridModel::ClearSelection()
{
    const SelectionBatch batch(*this);
    const std::map<uint32_t, CCellID> selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected)
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
    if (!m_SelectedCellMap.empty())
        NoteSelectionChanged();
    // This function's batch is still open, so a report noted above goes out only after the map is
    // empty.
    m_SelectedCellMap.clear();
}

// The outer batch spans both ClearSelection and SetFocusCell, which gives at most one report. The
// kept cells go too, or the next selecting SetSelectedRange could bring them back.
void GridModel::ResetSelectedRange()
{
    const SelectionBatch batch(*this);
    m_PrevSelectedCellMap.clear();
    ClearSelection();
    SetFocusCell(CCellID());
}

void GridModel::KeepSelection(bool keep)
{
    m_PrevSelectedCellMap.clear();
    if (keep)
        m_PrevSelectedCellMap = m_SelectedCellMap;
}

// With `select` the range replaces the current selection and the kept cells are added back;
// without it only the cells of the range lose their bit. A negative bound returns before the kept
// cells are restored, a bound past the grid's end after that.
void GridModel::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool /*forceRepaint*/,
                                 bool select)
{
    if (!m_Settings.enableSelection)
        return;
    const SelectionBatch batch(*this);
    const int firstSelectableCol = m_Settings.fixedColumnsInRowSelection ? 0 : m_FixedCols;
    const auto raise = [](int& value, int below, int to) {
        if (value >= 0 && value < below)
            value = to;
    };
    raise(minRow, m_FixedRows, m_FixedRows);
    raise(maxRow, m_FixedRows, m_FixedRows);
    raise(minCol, firstSelectableCol, m_FixedCols);
    raise(maxCol, firstSelectableCol, m_FixedCols);

    if (select) {
        const std::map<uint32_t, CCellID> selected = m_SelectedCellMap;
        for (const auto& [key, cell] : selected) {
            if (IsValid(cell))
                SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
            // Erasing by key also drops entries whose cell is not valid, which the state change
            // above passes over.
            m_SelectedCellMap.erase(key);
        }
    }
    if (minRow < 0 || minCol < 0 || maxRow < 0 || maxCol < 0)
        return;
    // A Ctrl selection adds to what was selected when it began.
    if (select && !(m_Settings.listMode && m_Settings.singleRowSelection))
        for (const auto& [key, cell] : m_PrevSelectedCellMap)
            if (IsValid(cell))
                SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
    if (maxRow >= m_Rows || maxCol >= m_Cols || maxCol < minCol)
        return;
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col) {
            if (IsCellSelected(row, col) == select)
                continue;
            const uint32_t state = GetItemState(row, col);
            SetItemState(row, col, select ? state | GVIS_SELECTED : state & ~GVIS_SELECTED);
        }
}

void GridModel::SelectAllCells()
{
    if (m_Settings.enableSelection)
        SetSelectedRange(m_FixedRows, m_FixedCols, m_Rows - 1, m_Cols - 1);
}

void GridModel::SelectCells(CCellID cell, bool forceRepaint, bool select)
{
    if (!m_Settings.enableSelection || !IsValid(cell) || IsCellFixed(cell.row, cell.col))
        return;
    const CCellID& start = m_SelectionStartCell;
    // The start cell may lie on any side of the current one: from (2, 3) to (4, 1) the bounds are
    // rows 2 to 4 and columns 1 to 3.
    SetSelectedRange(std::min(start.row, cell.row), std::min(start.col, cell.col),
                     std::max(start.row, cell.row), std::max(start.col, cell.col), forceRepaint, select);
}

void GridModel::SelectRows(CCellID cell, bool forceRepaint, bool select)
{
    if (!m_Settings.enableSelection || cell.row < m_FixedRows || cell.row >= m_Rows)
        return;
    const int firstCol = m_Settings.fixedColumnsInRowSelection ? 0 : m_FixedCols;
    // In list mode with single rows the start cell is ignored and the current row alone is the
    // range.
    if (m_Settings.listMode && m_Settings.singleRowSelection)
        SetSelectedRange(cell.row, firstCol, cell.row, m_Cols - 1, forceRepaint, select);
    else
        SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), firstCol,
                         std::max(m_SelectionStartCell.row, cell.row), m_Cols - 1, forceRepaint, select);
}

// Only the column is checked, so cells in the heading row will do: (0, 2) to (0, 3) covers columns
// 2 and 3, or just column 3 with single column selection.
void GridModel::SelectColumns(CCellID cell, bool forceRepaint, bool select)
{
    if (!m_Settings.enableSelection || cell.col < m_FixedCols || cell.col >= m_Cols)
        return;
    if (m_Settings.singleColSelection)
        SetSelectedRange(m_FixedRows, cell.col, m_Rows - 1, cell.col, forceRepaint, select);
    else
        SetSelectedRange(m_FixedRows, std::min(m_SelectionStartCell.col, cell.col), m_Rows - 1,
                         std::max(m_SelectionStartCell.col, cell.col), forceRepaint, select);
}

void GridModel::OnSelecting(CCellID cell)
{
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
        SelectAllCells();
        break;
    case MOUSE_SELECT_COL:
        SelectColumns(cell);
        break;
    case MOUSE_SELECT_ROW:
        SelectRows(cell);
        break;
    case MOUSE_SELECT_CELLS:
        SelectCells(cell);
        break;
    default:
        break;
    }
}

CCellRange GridModel::GetSelectedCellRange() const
{
    // The result is a bounding box and may hold unselected cells. It starts inside out, so an
    // empty selection returns (row count, column count, -1, -1).
    CCellRange range(m_Rows, m_Cols, -1, -1);
    for (const auto& [key, cell] : m_SelectedCellMap) {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

} // namespace quenmark
