/*
 * Serves a grid whose cells are not stored but asked of an owner each time one is read.
 * VirtualCell starts from the template cell, adds the grid's selection and focus, lets the owner
 * change the result and puts it into one shared cell. m_RowOrder gives the owner's row for a
 * displayed row; inserting, deleting, moving and sorting rows rearrange or renumber it, and it
 * needs an entry for each displayed row before cells are read.
 */
#include "quenmark/controls/core/grid_model.h"

#include <algorithm>
#include <numeric>

namespace quenmark {

void GridModel::SetVirtualMode(bool virtualMode)
{
    if (virtualMode == m_VirtualMode)
        return;
    ClearSelection();
    m_VirtualMode = virtualMode;
    m_RowData.clear();
    m_RowOrder.clear();
    if (m_VirtualMode) {
        // The order starts as the identity: displayed row 2 is the owner's row 2 until a sort or
        // move.
        m_RowOrder.resize(static_cast<size_t>(m_Rows));
        std::iota(m_RowOrder.begin(), m_RowOrder.end(), 0);
    } else {
        // The cells are made afresh, so texts the owner supplied are not carried over.
        m_RowData.resize(static_cast<size_t>(m_Rows));
        for (int row = 0; row < m_Rows; ++row) {
            m_RowData[static_cast<size_t>(row)].resize(static_cast<size_t>(m_Cols));
            for (int col = 0; col < m_Cols; ++col)
                m_RowData[static_cast<size_t>(row)][static_cast<size_t>(col)] = CreateCell(row, col);
        }
    }
    ShapeChanged();
    Refresh();
}

void GridModel::SetCallbackFunc(GridVirtualCallback callback, intptr_t param)
{
    m_Callback = std::move(callback);
    m_CallbackParam = param;
}

long GridModel::SendDisplayRequestToParent(GridDispInfo* info) const
{
    if (!info)
        return 0;
    info->code = GVN_GETDISPINFO;
    return m_DisplayRequestHandler ? m_DisplayRequestHandler(*info) : 0;
}

void GridModel::SendCacheHintToParent(const CCellRange& range) const
{
    if (m_CacheHintHandler)
        m_CacheHintHandler(range);
}

void GridModel::HintCache(const CCellRange& range) const
{
    if (m_VirtualMode)
        SendCacheHintToParent(range);
}

CGridCellBase* GridModel::VirtualCell(int row, int col) const
{
    // One cell for every grid, as long as the program runs: a caller keeps
    // what it read only until the next call.
    static CGridCell shared;
    const CGridDefaultCell& base = GetDefaultCell(row < m_FixedRows, col < m_FixedCols);
    GridDispInfo info;
    info.row = row;
    info.col = col;
    info.mask = 0xFFFFFFFF;
    info.format = base.GetFormat();
    info.image = base.GetImage();
    info.backColour = base.GetBackClr();
    info.textColour = base.GetTextClr();
    info.param = static_cast<intptr_t>(base.GetData());
    if (const GridFont* font = base.GetFont())
        info.font = *font;
    info.margin = base.GetMargin();
    // Selection and focus go by displayed position, so they are looked up with the row and column
    // as passed in.
    if (IsInSelectedMap(CellKey(row, col)))
        info.state |= GVIS_SELECTED;
    if (row < m_FixedRows)
        info.state |= GVIS_FIXED | GVIS_FIXEDROW;
    if (col < m_FixedCols)
        info.state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (m_FocusCell == CCellID(row, col))
        info.state |= GVIS_FOCUSED;
    // While the grid is being destroyed the owner is not asked; the cell then carries only the
    // template and the grid's state.
    if (!m_Destroying) {
        // The owner is asked in its own order of rows and columns.
        info.row = m_RowOrder[static_cast<size_t>(row)];
        info.col = m_ColumnOrder[static_cast<size_t>(col)];
        if (m_Callback)
            m_Callback(&info, m_CallbackParam);
        else
            SendDisplayRequestToParent(&info);
        info.row = row;
        info.col = col;
    }
    shared.SetState(info.state);
    shared.SetData(static_cast<uint64_t>(info.param));
    shared.SetImage(info.image);
    shared.SetFormat(info.format);
    shared.SetTextClr(info.textColour);
    shared.SetBackClr(info.backColour);
    shared.SetFont(&info.font);
    shared.SetMargin(info.margin);
    shared.SetText(info.text);
    shared.SetGrid(const_cast<GridModel*>(this));
    shared.SetCoords(row, col);
    return &shared;
}

// A positive shift inserts an entry at `row`, where a row equal to the size appends; otherwise the
// entry there goes. Just one entry comes or goes, so the order stays free of gaps only for shifts
// of 1 and -1. Deleting displayed row 2 of {0,4,3,2,1} removes owner row 3 and gives {0,3,2,1};
// inserting at 2 then gives {0,4,2,3,1}.
void GridModel::ShiftVirtualRows(int row, int shift)
{
    if (!m_VirtualMode || row < 0 || static_cast<size_t>(row) > m_RowOrder.size())
        return;
    // Renumbered against the owner's row at that place, not the displayed
    // one: after a sort the two differ.
    const int owner =
        static_cast<size_t>(row) < m_RowOrder.size() ? m_RowOrder[static_cast<size_t>(row)] : row;
    if (shift <= 0) {
        if (static_cast<size_t>(row) == m_RowOrder.size())
            return;
        m_RowOrder.erase(m_RowOrder.begin() + row);
        for (int& entry : m_RowOrder)
            if (entry > owner)
                entry += shift;
    } else {
        for (int& entry : m_RowOrder)
            if (entry >= owner)
                entry += shift;
        m_RowOrder.insert(m_RowOrder.begin() + row, owner);
    }
}

// The row lands just after its target: in {0,1,2,3,4}, moving 1 to 3 inserts at 3 and gives
// {0,2,3,1,4}, while moving 4 to 1 inserts at 2 and gives {0,1,4,2,3}.
bool GridModel::MoveVirtualRow(int from, int to)
{
    const int rows = static_cast<int>(m_RowOrder.size());
    const int fixed = GetFixedRowCount();
    if (!m_VirtualMode || from < fixed || from >= rows || to < fixed || to >= rows || from == to)
        return false;
    const int owner = m_RowOrder[static_cast<size_t>(from)];
    m_RowOrder.erase(m_RowOrder.begin() + from);
    // Taken out above the target, the target has moved up by one already.
    const int at = from > to ? to + 1 : to;
    m_RowOrder.insert(m_RowOrder.begin() + at, owner);
    return true;
}

// Rows that compare equal keep their present order, and the fixed rows stay on top. `col` is a
// displayed column and must be in range.
bool GridModel::SortVirtualRows(int col, bool ascending)
{
    if (!m_VirtualCompare)
        return false;
    // Set before the sort, because the comparison is handed only two owner rows and may ask the
    // grid for the column.
    m_VirtualSortColumn = m_ColumnOrder[static_cast<size_t>(col)];
    // Descending compares the other way round: a negated ordering is no ordering.
    std::stable_sort(m_RowOrder.begin() + m_FixedRows, m_RowOrder.end(), [&](int a, int b) {
        return ascending ? m_VirtualCompare(a, b) : m_VirtualCompare(b, a);
    });
    ShapeChanged();
    return true;
}

} // namespace quenmark
