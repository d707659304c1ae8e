/*
 * Keeps the grid's cells, sizes and counts and changes them without drawing anything itself. A
 * displayed column reaches its cells and width through m_ColumnOrder, so moving a column rewrites
 * that order alone, while sorting stored rows moves the row vectors and heights. The item getters
 * read through GetCell, which serves stored and virtual mode alike; the item setters write through
 * StoredCell and fail where nothing is stored. Selection lives both in a cell's state and in
 * m_SelectedCellMap, and SetItemState keeps the two in step. Changes to counts or order end with
 * ShapeChanged and mostly SizesChanged, so the window can follow.
 */
#include "quenmark/controls/core/grid_model.h"

#include <algorithm>
#include <new>
#include <numeric>

namespace quenmark {

// The grid starts empty and grows through the ordinary setters, so a negative count is refused and
// leaves 0. Rows are added first without cells, SetColumnCount then fills them, and the fixed
// counts turn the leading ones into headings; a fixed count above the total enlarges the grid.
// Virtual calls made from here reach GridModel's own versions, so a derived class's CreateCell and
// hooks do not run yet.
GridModel::GridModel(int rows, int cols, int fixedRows, int fixedCols)
{
    for (CGridDefaultCell& cell : m_DefaultCells)
        cell.SetGrid(this);
    UseSystemColours(m_SystemColours);
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

GridModel::~GridModel() = default;

// ---- cells -------------------------------------------------------------------

int GridModel::TemplateIndex(bool fixedRow, bool fixedCol) const
{
    // Index 0 is the template of ordinary cells, 1 that of fixed columns, 2 that of fixed rows and
    // 3 that of the corner. UseSystemColours relies on 0 being the ordinary one.
    if (fixedRow && fixedCol)
        return 3;
    if (fixedRow)
        return 2;
    return fixedCol ? 1 : 0;
}

CGridDefaultCell& GridModel::GetDefaultCell(bool fixedRow, bool fixedCol)
{
    return m_DefaultCells[static_cast<size_t>(TemplateIndex(fixedRow, fixedCol))];
}

const CGridDefaultCell& GridModel::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    return m_DefaultCells[static_cast<size_t>(TemplateIndex(fixedRow, fixedCol))];
}

bool GridModel::IsValid(int row, int col) const
{
    return row >= 0 && row < m_Rows && col >= 0 && col < m_Cols;
}

bool GridModel::IsValid(const CCellRange& range) const
{
    return range.IsValid() && range.maxRow < m_Rows && range.maxCol < m_Cols;
}

// The row is used as an index directly, the column goes through m_ColumnOrder first. After
// MoveColumn has made the order {1, 2, 0}, displayed column 2 reads slot 0 of its row. Virtual
// mode keeps no rows, so the size check gives null there; the result is also null for a slot that
// was emptied.
CGridCellBase* GridModel::StoredCell(int row, int col) const
{
    if (!IsValid(row, col) || static_cast<size_t>(row) >= m_RowData.size())
        return nullptr;
    const Row& cells = m_RowData[static_cast<size_t>(row)];
    const auto physical = static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)]);
    return physical < cells.size() ? cells[physical].get() : nullptr;
}

// In virtual mode the pointer is the shared cell and holds good only until the next call, so two
// cells can't be compared by fetching both pointers first.
CGridCellBase* GridModel::GetCell(int row, int col) const
{
    if (m_VirtualMode)
        return IsValid(row, col) ? VirtualCell(row, col) : nullptr;
    return StoredCell(row, col);
}

// The slot must already hold a cell, so an emptied position is refused, as are a null `cell` and
// virtual mode. On success the swap leaves the caller owning the old cell; on failure the caller
// still owns the one it passed.
bool GridModel::SetCell(int row, int col, std::unique_ptr<CGridCellBase>& cell)
{
    if (!StoredCell(row, col) || !cell)
        return false;
    cell->SetCoords(row, col);
    std::swap(
        m_RowData[static_cast<size_t>(row)][static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)])],
        cell);
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

// The cell is built but not stored; the caller puts it into its slot. Its fixed bits come from
// comparing the position with the current fixed counts, so when those change later
// SetFixedRowCount and SetFixedColumnCount must correct the bits. The result is null when no cell
// of the default kind can be made.
std::unique_ptr<CGridCellBase> GridModel::CreateCell(int row, int col)
{
    std::unique_ptr<CGridCellBase> cell = CreateCellOfType(m_DefaultCellType);
    if (!cell)
        return nullptr;
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    uint32_t state = cell->GetState();
    if (col < m_FixedCols)
        state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (row < m_FixedRows)
        state |= GVIS_FIXED | GVIS_FIXEDROW;
    cell->SetState(state);
    cell->SetFormat(cell->GetDefaultCell()->GetFormat());
    return cell;
}

void GridModel::DestroyCell(int row, int col)
{
    // Through SetItemState, so a selected cell leaves the selected-cell map.
    SetItemState(row, col, 0);
    // The slot stays in its row as a null pointer, so code that walks m_RowData has to test each
    // one.
    if (StoredCell(row, col))
        m_RowData[static_cast<size_t>(row)][static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)])]
            .reset();
}

bool GridModel::SetDefaultCellType(const std::string& kind)
{
    // A trial cell is made and dropped at once just to learn whether the kind exists; an unknown
    // kind leaves the old default in place. Cells already in the grid keep their kind.
    if (!CreateCellOfType(kind))
        return false;
    m_DefaultCellType = kind;
    return true;
}

bool GridModel::SetCellType(int row, int col, const std::string& kind)
{
    if (!IsValid(row, col) || m_VirtualMode)
        return false;
    std::unique_ptr<CGridCellBase> cell = CreateCellOfType(kind);
    if (!cell)
        return false;
    // The slot is taken by reference and may be empty, in which case the new cell starts without
    // copied contents. This makes it possible to refill a position that SetCell would refuse.
    auto& slot =
        m_RowData[static_cast<size_t>(row)][static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)])];
    if (slot)
        cell->CopyFrom(*slot);
    // Grid and coordinates are set after CopyFrom, so they hold whatever the copy brought along.
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    slot = std::move(cell);
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

// ---- items -------------------------------------------------------------------

std::string GridModel::GetItemText(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : std::string();
}

bool GridModel::SetItemText(int row, int col, const std::string& text)
{
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell)
        return false;
    cell->SetText(text);
    // Marking the cell modified also sets the grid's own flag and, when this is the sorted column,
    // drops the sort mark.
    SetModified(true, row, col);
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

uint64_t GridModel::GetItemData(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetData() : 0;
}

bool GridModel::SetItemData(int row, int col, uint64_t data)
{
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell)
        return false;
    cell->SetData(data);
    return true;
}

// The column takes the upper 16 bits and the row the lower 16: row 2, column 3 gives 0x00030002. A
// map with these keys therefore runs column by column, and within a column by row. Keys are
// distinct as long as both numbers stay below 65536.
uint32_t GridModel::CellKey(int row, int col)
{
    return (static_cast<uint32_t>(col) & 0xFFFF) << 16 | (static_cast<uint32_t>(row) & 0xFFFF);
}

uint32_t GridModel::GetItemState(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

// The given state replaces the old one whole, so a caller that wants to change one bit combines it
// with GetItemState first, as SetModified does. In virtual mode the selected-cell map is still
// updated, although the result is false because there is no cell to write to.
bool GridModel::SetItemState(int row, int col, uint32_t state)
{
    const uint32_t key = CellKey(row, col);
    // This has to be asked before the cell gets its new state, since in stored mode the answer
    // comes from the old state's selected bit.
    const bool selected = IsCellSelected(row, col);
    if (selected && !(state & GVIS_SELECTED)) {
        m_SelectedCellMap.erase(key);
        NoteSelectionChanged();
    } else if (!selected && (state & GVIS_SELECTED)) {
        m_SelectedCellMap[key] = CCellID(row, col);
        NoteSelectionChanged();
    }
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell)
        return false;
    cell->SetState(state);
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

uint32_t GridModel::GetItemFormat(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetFormat() : 0;
}

bool GridModel::SetItemFormat(int row, int col, uint32_t format)
{
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell)
        return false;
    cell->SetFormat(format);
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

ColorRef GridModel::GetItemBkColour(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetBackClr() : 0;
}

bool GridModel::SetItemBkColour(int row, int col, ColorRef colour)
{
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell)
        return false;
    cell->SetBackClr(colour);
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

ColorRef GridModel::GetItemFgColour(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextClr() : 0;
}

bool GridModel::SetItemFgColour(int row, int col, ColorRef colour)
{
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell)
        return false;
    cell->SetTextClr(colour);
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

void GridModel::RedrawCell(int row, int col)
{
    if (IsValid(row, col))
        CellsChanged(CCellRange(row, col, row, col));
}

void GridModel::ForgetSortColumn()
{
    // The heading is redrawn while the column number is still known; RedrawCell ignores a column
    // that no longer exists.
    if (m_SortColumn >= 0)
        RedrawCell(0, m_SortColumn);
    m_SortColumn = -1;
}

// With a negative row or column the call sets the grid's flag; otherwise it sets or clears one
// cell's bit. Setting a cell's bit sets the grid's flag too, but clearing one leaves that flag as
// it is, because other cells may still be modified. The result is the grid's flag afterwards.
bool GridModel::SetModified(bool modified, int row, int col)
{
    // An edit in the sorted column drops the sort mark.
    if (col < 0 || col == m_SortColumn)
        ForgetSortColumn();
    bool result = false;
    if (row < 0 || col < 0) {
        m_Modified = modified;
        result = m_Modified;
    } else if (modified) {
        SetItemState(row, col, GetItemState(row, col) | GVIS_MODIFIED);
        m_Modified = true;
        result = true;
    } else {
        SetItemState(row, col, GetItemState(row, col) & ~GVIS_MODIFIED);
        result = m_Modified;
    }
    // An unmodified grid may hold no modified cell, so the bit is cleared throughout. The state is
    // written directly, since the selected bit does not change and the map needs no update.
    if (!result) {
        for (Row& cells : m_RowData)
            for (auto& cell : cells)
                if (cell)
                    cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    }
    return result;
}

bool GridModel::GetModified(int row, int col) const
{
    if (row < 0 || col < 0)
        return m_Modified;
    return (GetItemState(row, col) & GVIS_MODIFIED) != 0;
}

void GridModel::SetAllCellsAlignment(int alignment)
{
    if (alignment < 0 || alignment > 2)
        return;
    for (Row& cells : m_RowData)
        for (auto& cell : cells)
            if (cell)
                cell->SetFormat(cell->GetFormat() | static_cast<uint32_t>(alignment));
    if (m_Rows > 0 && m_Cols > 0)
        CellsChanged(CCellRange(0, 0, m_Rows - 1, m_Cols - 1));
}

// The start cell itself is not examined. A cell matches when it has at least one of the wanted
// state bits, not necessarily all of them, and (-1, -1) means that none was found or no direction
// was given.
CCellID GridModel::FindNextCell(CCellID start, int flags) const
{
    // The low five flags are compared with the cell's state bits as they stand; the modified flag
    // is translated to GVIS_MODIFIED separately.
    const uint32_t bits = static_cast<uint32_t>(flags) & 0x1F;
    const bool modified = (flags & GVNI_MODIFIED) != 0;
    const auto matches = [&](int row, int col) {
        const uint32_t state = GetItemState(row, col);
        return (state & bits) != 0 || (modified && (state & GVIS_MODIFIED) != 0);
    };
    int row = start.row;
    int col = start.col;
    // This test must come before the one for GVNI_AREA, whose bits are all contained in GVNI_ALL.
    // The search runs in reading order: from (2, 3) in a grid with five columns and one fixed
    // column it looks at (2, 4), then at (3, 1), (3, 2) and so on. A start of (-1, -1) begins at
    // the first non-fixed cell.
    if ((flags & GVNI_ALL) == GVNI_ALL) {
        if (row <= 0)
            row = m_FixedRows;
        int c = col + 1;
        for (; row < m_Rows; ++row) {
            if (c <= 0)
                c = m_FixedCols;
            for (; c < m_Cols; ++c)
                if (matches(row, c))
                    return CCellID(row, c);
            c = 0;
        }
        return {};
    }
    if ((flags & GVNI_AREA) == GVNI_AREA) {
        if (row <= 0)
            row = m_FixedRows;
        // Unlike the search above, each row begins again at this column, so only cells to the
        // right of the start are seen, in its own row and the rows below. From (2, 3) that is (2,
        // 4) onwards, then (3, 4) onwards.
        const int first = col + 1 <= 0 ? m_FixedCols : col + 1;
        for (; row < m_Rows; ++row)
            for (int c = first; c < m_Cols; ++c)
                if (matches(row, c))
                    return CCellID(row, c);
        return {};
    }
    // With several direction bits that form neither combination above, the first one in this chain
    // wins. Upward and leftward searches stop at the fixed rows and columns.
    if (flags & GVNI_ABOVE) {
        for (int r = row - 1; r >= m_FixedRows; --r)
            if (matches(r, col))
                return CCellID(r, col);
    } else if (flags & GVNI_BELOW) {
        for (int r = row + 1; r < m_Rows; ++r)
            if (matches(r, col))
                return CCellID(r, col);
    } else if (flags & GVNI_TOLEFT) {
        for (int c = col - 1; c >= m_FixedCols; --c)
            if (matches(row, c))
                return CCellID(row, c);
    } else if (flags & GVNI_TORIGHT) {
        for (int c = col + 1; c < m_Cols; ++c)
            if (matches(row, c))
                return CCellID(row, c);
    }
    return {};
}

bool GridModel::IsCellEditable(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    // A missing cell does not stop an edit by itself; the grid's setting decides then.
    return m_Settings.editable && !(cell && (cell->GetState() & GVIS_READONLY));
}

bool GridModel::IsCellSelected(int row, int col) const
{
    if (!m_Settings.enableSelection)
        return false;
    // Virtual mode has no stored state to look at, so the map is the record of the selection
    // there.
    if (m_VirtualMode)
        return IsInSelectedMap(CellKey(row, col));
    const CGridCellBase* cell = StoredCell(row, col);
    return cell && (cell->GetState() & GVIS_SELECTED);
}

bool GridModel::IsCellFixed(int row, int col) const
{
    return row < m_FixedRows || col < m_FixedCols;
}

// ---- notifications ---------------------------------------------------------------

long GridModel::SendMessageToParent(int row, int col, int code) const
{
    return m_NotifyHandler ? m_NotifyHandler(code, row, col) : 0;
}

void GridModel::SendCommandToParent() const
{
    if (m_CommandHandler)
        m_CommandHandler();
}

void GridModel::UseSystemColours(const GridSystemColours& colours)
{
    for (size_t i = 0; i < m_DefaultCells.size(); ++i) {
        m_DefaultCells[i].SetTextClr(colours.windowText);
        m_DefaultCells[i].SetBackClr(i == 0 ? colours.window : colours.face);
    }
    m_Settings.gridBackground = colours.shadow;
    // The colours are remembered so that SystemColoursChanged can tell a system colour from one
    // the owner has set.
    m_SystemColours = colours;
}

void GridModel::SystemColoursChanged(const GridSystemColours& colours)
{
    for (CGridDefaultCell& cell : m_DefaultCells) {
        if (cell.GetTextClr() == m_SystemColours.windowText)
            cell.SetTextClr(colours.windowText);
        if (cell.GetBackClr() == m_SystemColours.window)
            cell.SetBackClr(colours.window);
    }
    if (m_Settings.gridBackground == m_SystemColours.shadow)
        m_Settings.gridBackground = colours.shadow;
    // The old set is replaced last, because the comparisons above need it.
    m_SystemColours = colours;
}

void GridModel::Refresh()
{
    if (m_Settings.allowDraw)
        Invalidate();
}

// ---- rows and columns ------------------------------------------------------------

void GridModel::SetFixedBits(int row, int col, uint32_t add, uint32_t remove)
{
    // Going round SetItemState is enough here: the callers change fixed bits alone, so the
    // selected-cell map stays right, and they report the change themselves through ShapeChanged.
    // In virtual mode there is no cell and nothing happens.
    CGridCellBase* cell = StoredCell(row, col);
    if (!cell)
        return;
    const uint32_t before = cell->GetState();
    const uint32_t after = (before & ~remove) | add;
    cell->SetState(after);
    // A cell that becomes fixed, or stops being fixed altogether, takes its template's colours.
    if (add != 0 || !(after & GVIS_FIXED)) {
        cell->SetTextClr(CLR_DEFAULT);
        cell->SetBackClr(CLR_DEFAULT);
    }
}

// Fixed rows and a focus beyond the new end are dealt with first, then one of three paths resizes:
// virtual, shrinking or growing. When memory runs out while growing, the result is false but the
// rows counted so far stay, and the hooks are still called.
bool GridModel::SetRowCount(int count)
{
    if (count == m_Rows)
        return true;
    if (count < 0)
        return false;
    if (count < m_FixedRows)
        m_FixedRows = count;
    if (m_FocusCell.row >= count)
        SetFocusCell(CCellID());
    bool ok = true;
    if (m_VirtualMode) {
        // No cells exist here, but rows that go must leave the selected-cell map.
        for (int row = count; row < m_Rows; ++row)
            for (int col = 0; col < m_Cols; ++col)
                SetItemState(row, col, 0);
        m_RowHeights.resize(static_cast<size_t>(count), GetDefaultCell(false, false).GetHeight());
        m_RowOrder.resize(static_cast<size_t>(count));
        // The row order returns to the owner's own, so an earlier virtual sort is undone by a
        // change of count.
        std::iota(m_RowOrder.begin(), m_RowOrder.end(), 0);
        m_Rows = count;
    } else if (count < m_Rows) {
        // The cells are destroyed while m_Rows still holds the old count, because StoredCell
        // refuses rows beyond it and the selected ones would stay in the map.
        for (int row = count; row < m_Rows; ++row)
            for (int col = 0; col < m_Cols; ++col)
                DestroyCell(row, col);
        m_RowData.resize(static_cast<size_t>(count));
        m_Rows = count;
        m_RowHeights.resize(static_cast<size_t>(count));
    } else {
        try {
            const int height = GetDefaultCell(false, false).GetHeight();
            m_RowData.reserve(static_cast<size_t>(count));
            m_RowHeights.reserve(static_cast<size_t>(count));
            // A row is counted as soon as both vectors hold it and before its cells are made. The
            // memory for both was reserved above, so the height can be added without allocating.
            for (int row = m_Rows; row < count; ++row) {
                m_RowData.emplace_back(static_cast<size_t>(m_Cols));
                m_RowHeights.push_back(height);
                ++m_Rows;
                for (int col = 0; col < m_Cols; ++col)
                    m_RowData.back()[static_cast<size_t>(col)] = CreateCell(row, col);
            }
        } catch (const std::bad_alloc&) {
            // Both vectors are cut back to the rows that were counted. The last of these may have
            // empty slots if making its cells failed.
            m_RowData.resize(static_cast<size_t>(m_Rows));
            m_RowHeights.resize(static_cast<size_t>(m_Rows));
            ok = false;
        }
    }
    // Called for the whole grid, this also forgets the sort column.
    SetModified(true);
    ShapeChanged();
    SizesChanged();
    Refresh();
    return ok;
}

bool GridModel::SetColumnCount(int count)
{
    if (count == m_Cols)
        return true;
    if (count < 0)
        return false;
    if (count < m_FixedCols)
        m_FixedCols = count;
    if (m_FocusCell.col >= count)
        SetFocusCell(CCellID());
    bool ok = true;
    const int before = m_Cols;
    // As with rows, this needs the old column count, which is why m_Cols changes further down.
    if (count < before) {
        for (int row = 0; row < m_Rows; ++row)
            for (int col = count; col < before; ++col)
                DestroyCell(row, col);
    }
    try {
        const int width = GetDefaultCell(false, true).GetWidth();
        // Existing columns keep their widths; the template's width goes to the added ones alone.
        m_ColWidths.resize(static_cast<size_t>(count), width);
        for (size_t row = 0; row < m_RowData.size(); ++row) {
            Row& cells = m_RowData[row];
            cells.resize(static_cast<size_t>(count));
            for (int col = before; col < count; ++col)
                cells[static_cast<size_t>(col)] = CreateCell(static_cast<int>(row), col);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    m_ColumnOrder.resize(static_cast<size_t>(count));
    // The order becomes 0, 1, 2 and so on again, so a change of count undoes earlier column moves.
    // A call with the present count returned at the top and leaves them alone.
    std::iota(m_ColumnOrder.begin(), m_ColumnOrder.end(), 0);
    m_Cols = count;
    ForgetSortColumn();
    m_Modified = true;
    ShapeChanged();
    SizesChanged();
    Refresh();
    return ok;
}

// The selection is cleared and a focus inside the new headings is dropped, since headings are not
// to hold either. A count above the number of rows first adds the rows needed.
bool GridModel::SetFixedRowCount(int count)
{
    if (count == m_FixedRows)
        return true;
    if (count < 0)
        return false;
    ClearSelection();
    bool ok = true;
    if (count > m_Rows)
        ok = SetRowCount(count);
    if (m_FocusCell.row >= 0 && m_FocusCell.row < count)
        SetFocusCell(CCellID());
    const int before = m_FixedRows;
    // Only rows between the old and the new count change. Going from 1 to 3 marks rows 1 and 2 as
    // fixed; going from 3 to 1 frees the same two, but their cells in fixed columns keep
    // GVIS_FIXED and lose just the row bit. The column version below works the same way with the
    // roles exchanged.
    for (int row = std::min(before, count); row < std::max(before, count) && row < m_Rows; ++row) {
        for (int col = 0; col < m_Cols; ++col) {
            if (row < count)
                SetFixedBits(row, col, GVIS_FIXED | GVIS_FIXEDROW, 0);
            else if (col < m_FixedCols)
                SetFixedBits(row, col, 0, GVIS_FIXEDROW);
            else
                SetFixedBits(row, col, 0, GVIS_FIXED | GVIS_FIXEDROW);
        }
    }
    // If adding rows failed, there may be fewer than asked for, and the fixed count must not
    // exceed them.
    m_FixedRows = std::min(count, m_Rows);
    ShapeChanged();
    Refresh();
    return ok;
}

bool GridModel::SetFixedColumnCount(int count)
{
    if (count == m_FixedCols)
        return true;
    if (count < 0)
        return false;
    bool ok = true;
    if (count > m_Cols)
        ok = SetColumnCount(count);
    if (m_FocusCell.col >= 0 && m_FocusCell.col < count)
        SetFocusCell(CCellID());
    ClearSelection();
    const int before = m_FixedCols;
    // A cell in a fixed row loses only GVIS_FIXEDCOL when its column is freed, as it is still a
    // heading.
    for (int col = std::min(before, count); col < std::max(before, count) && col < m_Cols; ++col) {
        for (int row = 0; row < m_Rows; ++row) {
            if (col < count)
                SetFixedBits(row, col, GVIS_FIXED | GVIS_FIXEDCOL, 0);
            else if (row < m_FixedRows)
                SetFixedBits(row, col, 0, GVIS_FIXEDCOL);
            else
                SetFixedBits(row, col, 0, GVIS_FIXED | GVIS_FIXEDCOL);
        }
    }
    m_FixedCols = std::min(count, m_Cols);
    ShapeChanged();
    Refresh();
    return ok;
}

// A negative index appends; otherwise the new row takes the index and the rows from there on move
// down. A grid without columns gets one first, so that there is a cell for the heading. In virtual
// mode the heading is not stored and serves only to choose and measure the height.
int GridModel::InsertRow(const std::string& heading, int index)
{
    if (index >= 0 && (index < m_FixedRows || index >= m_Rows))
        return -1;
    ClearSelection();
    if (m_Cols == 0)
        SetColumnCount(1);
    const bool append = index < 0;
    if (append)
        index = m_Rows;
    if (m_VirtualMode) {
        // The height 0 is a placeholder that keeps one entry per row until the real height is
        // worked out below.
        m_RowHeights.insert(m_RowHeights.begin() + index, 0);
        if (append)
            m_RowOrder.push_back(index);
        else
            ShiftVirtualRows(index, 1);
        ++m_Rows;
    } else {
        try {
            m_RowData.emplace(m_RowData.begin() + index, static_cast<size_t>(m_Cols));
            m_RowHeights.insert(m_RowHeights.begin() + index, 0);
        } catch (const std::bad_alloc&) {
            // The row may have been added before the heights ran out of memory; it is taken out
            // again so that both vectors match m_Rows.
            if (m_RowData.size() > static_cast<size_t>(m_Rows))
                m_RowData.erase(m_RowData.begin() + index);
            return -1;
        }
        // The row must be counted before SetItemText and GetCell, which refuse positions beyond
        // m_Rows.
        ++m_Rows;
        for (int col = 0; col < m_Cols; ++col)
            m_RowData[static_cast<size_t>(index)][static_cast<size_t>(col)] = CreateCell(index, col);
        SetItemText(index, 0, heading);
    }
    const CGridCellBase* headingCell = GetCell(index, 0);
    m_RowHeights[static_cast<size_t>(index)] = heading.empty() || !headingCell
                                                   ? GetDefaultCell(true, false).GetHeight()
                                                   : headingCell->GetTextExtent(heading).height;
    // The focus stays with its cell.
    if (m_FocusCell.row >= 0 && index <= m_FocusCell.row)
        ++m_FocusCell.row;
    SetModified(true);
    ShapeChanged();
    SizesChanged();
    return index;
}

// Cells and widths stay in their physical places. Moving 0 to 2 in the order {0, 1, 2, 3} first
// leaves {1, 2, 3} and then gives {1, 2, 0, 3}; `to` is thus the final position, counted after the
// removal.
bool GridModel::MoveColumn(int from, int to)
{
    if (from < 0 || from >= m_Cols || to < 0 || to >= m_Cols)
        return false;
    const int physical = m_ColumnOrder[static_cast<size_t>(from)];
    m_ColumnOrder.erase(m_ColumnOrder.begin() + from);
    m_ColumnOrder.insert(m_ColumnOrder.begin() + to, physical);
    ShapeChanged();
    SizesChanged();
    return true;
}

// A heading row may be deleted as well, and then the fixed count falls with it. The focus is lost
// with its own row and moves up by one when a row above it goes.
bool GridModel::DeleteRow(int row)
{
    if (row < 0 || row >= m_Rows)
        return false;
    ClearSelection();
    if (m_VirtualMode) {
        ShiftVirtualRows(row, -1);
    } else {
        for (int col = 0; col < m_Cols; ++col)
            DestroyCell(row, col);
        m_RowData.erase(m_RowData.begin() + row);
    }
    m_RowHeights.erase(m_RowHeights.begin() + row);
    --m_Rows;
    if (row < m_FixedRows)
        --m_FixedRows;
    if (row == m_FocusCell.row)
        m_FocusCell = CCellID();
    else if (row < m_FocusCell.row)
        --m_FocusCell.row;
    SetModified(true);
    ShapeChanged();
    SizesChanged();
    return true;
}

bool GridModel::DeleteNonFixedRows()
{
    ClearSelection();
    if (!m_VirtualMode) {
        // Going from the bottom up keeps the indices of the rows still to be deleted unchanged.
        for (int row = m_Rows - 1; row >= m_FixedRows; --row)
            DeleteRow(row);
    } else if (m_Rows > m_FixedRows) {
        // Virtual rows have no cells to destroy one by one, so a single change of count is enough.
        SetRowCount(m_FixedRows);
        m_FocusCell = CCellID();
        SetModified(true);
    }
    return true;
}

bool GridModel::DeleteAllItems()
{
    ClearSelection();
    for (int row = 0; row < m_Rows; ++row)
        for (int col = 0; col < m_Cols; ++col)
            DestroyCell(row, col);
    m_RowData.clear();
    m_RowOrder.clear();
    m_RowHeights.clear();
    m_ColWidths.clear();
    m_FocusCell = CCellID();
    // The counts become 0 only after the loop above, which needs them to reach the cells.
    // SetModified comes after this, so its redraw of the sorted heading finds no valid cell and
    // does nothing.
    m_Rows = m_FixedRows = m_Cols = m_FixedCols = 0;
    SetModified(true);
    ShapeChanged();
    SizesChanged();
    return true;
}

// ---- sizes ---------------------------------------------------------------------------

int GridModel::GetRowHeight(int row) const
{
    return row >= 0 && row < m_Rows ? m_RowHeights[static_cast<size_t>(row)] : -1;
}

int GridModel::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_Cols
               ? m_ColWidths[static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)])]
               : -1;
}

bool GridModel::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_Rows || height < 0)
        return false;
    m_RowHeights[static_cast<size_t>(row)] = height;
    SizesChanged();
    return true;
}

bool GridModel::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_Cols || width < 0)
        return false;
    // Widths are stored by physical column, which is why a width follows its column through
    // MoveColumn.
    m_ColWidths[static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)])] = width;
    SizesChanged();
    return true;
}

void GridModel::SetAllRowHeights(int height)
{
    if (height < 0)
        return;
    // Hidden rows, whose height is 0, get this height too and so come back into view.
    std::fill(m_RowHeights.begin(), m_RowHeights.end(), height);
    SizesChanged();
}

GridExtent GridModel::GetCellExtent(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetCellExtent() : GridExtent{};
}

// A hidden column (width 0) is refused and stays hidden. The new width is the widest extent among
// the rows the style selects, so the column can shrink as well as grow.
bool GridModel::AutoSizeColumn(int col, int style, bool resetScroll)
{
    if (col < 0 || col >= m_Cols || GetColumnWidth(col) == 0)
        return false;
    if (style == 0)
        style = m_Settings.autoSizeStyle;
    // With ten rows of which one is fixed, GVS_HEADER gives rows 0 to 0, GVS_DATA rows 1 to 9 and
    // GVS_BOTH rows 0 to 9.
    const int first = (style & GVS_HEADER) ? 0 : m_FixedRows;
    const int last = (style & GVS_DATA) ? m_Rows - 1 : m_FixedRows - 1;
    HintCache(CCellRange(first, col, last, col));
    int width = 0;
    for (int row = first; row <= last; ++row)
        width = std::max(width, GetCellExtent(row, col).width);
    HintCache();
    m_ColWidths[static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)])] = width;
    // Without this the window does not hear of the new width; a caller passing false must call
    // SizesChanged itself, as AutoSizeColumns does once after its loop.
    if (resetScroll)
        SizesChanged();
    return true;
}

void GridModel::AutoSizeColumns(int style)
{
    for (int col = 0; col < m_Cols; ++col)
        if (GetColumnWidth(col) != 0)
            AutoSizeColumn(col, style, false);
    SizesChanged();
}

bool GridModel::AutoSizeRow(int row, bool resetScroll)
{
    // A hidden row (height 0) is not sized, so it stays hidden.
    if (row < 0 || row >= m_Rows || m_RowHeights[static_cast<size_t>(row)] == 0)
        return false;
    HintCache(CCellRange(row, 0, row, m_Cols - 1));
    int height = 0;
    for (int col = 0; col < m_Cols; ++col)
        height = std::max(height, GetCellExtent(row, col).height);
    HintCache();
    m_RowHeights[static_cast<size_t>(row)] = height;
    if (resetScroll)
        SizesChanged();
    return true;
}

void GridModel::ExpandToFit(std::vector<int>& sizes, int first, int client)
{
    int count = 0;
    for (size_t i = static_cast<size_t>(first); i < sizes.size(); ++i)
        count += sizes[i] > 0 ? 1 : 0;
    if (count == 0)
        return;
    // All sizes count towards the total, those before `first` included, though only the later
    // visible ones change. With sizes {30, 0, 30, 30}, first 0 and client 100, spare is 10 and the
    // three visible ones get 3 each; the remaining pixel goes to position 0, giving {34, 0, 33,
    // 33}. With client 80, spare is -10 and the result is {26, 0, 27, 27}.
    const int spare = client - std::accumulate(sizes.begin(), sizes.end(), 0);
    for (size_t i = static_cast<size_t>(first); i < sizes.size(); ++i)
        if (sizes[i] > 0)
            sizes[i] += spare / count;
    // The rest a pixel at a time from the first position on; a hidden one uses up its pixel.
    const int rest = (spare > 0 ? spare : -spare) % count;
    for (int i = first; i < first + rest && i < static_cast<int>(sizes.size()); ++i)
        if (sizes[static_cast<size_t>(i)] > 0)
            sizes[static_cast<size_t>(i)] += spare > 0 ? 1 : -1;
    Refresh();
    SizesChanged();
}

void GridModel::ExpandColumnsToFit(bool includeFixed)
{
    if (m_Cols <= 0 || (!includeFixed && m_FixedCols >= m_Cols))
        return;
    ExpandToFit(m_ColWidths, includeFixed ? 0 : m_FixedCols, ClientWidth());
}

void GridModel::ExpandRowsToFit(bool includeFixed)
{
    if (m_Rows <= 0 || (!includeFixed && m_FixedRows >= m_Rows))
        return;
    ExpandToFit(m_RowHeights, includeFixed ? 0 : m_FixedRows, ClientHeight());
}

int GridModel::GetVirtualWidth() const
{
    // This is the total width of the content, fixed columns included, and has nothing to do with
    // virtual mode.
    return std::accumulate(m_ColWidths.begin(), m_ColWidths.end(), 0);
}

int GridModel::GetVirtualHeight() const
{
    return std::accumulate(m_RowHeights.begin(), m_RowHeights.end(), 0);
}

// ---- sorting -----------------------------------------------------------------------

int GridModel::CompareText(const CGridCellBase* a, const CGridCellBase* b, intptr_t)
{
    if (!a || !b)
        return 0;
    const int result = a->GetText().compare(b->GetText());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool GridModel::SortTextItems(int col, bool ascending, intptr_t param)
{
    // The owner's compare function is preferred when one was set; virtual mode ignores both
    // choices.
    return SortItems(m_Compare ? m_Compare : GridCompareFunction(CompareText), col, ascending, param);
}

bool GridModel::SortItems(const GridCompareFunction& compare, int col, bool ascending, intptr_t param)
{
    ForgetSortColumn();
    // The column is recorded before the row count is checked, so with fewer than two data rows
    // GetSortColumn still names it although the result is false.
    m_SortColumn = col;
    RedrawCell(0, col);
    m_SortAscending = ascending;
    ClearSelection();
    SetFocusCell(CCellID());
    const int rows = m_Rows - m_FixedRows;
    if (col < 0 || col >= m_Cols || rows < 2)
        return false;
    // Stored rows don't exist here; only the row order is sorted, by the owner's own comparison.
    if (m_VirtualMode)
        return SortVirtualRows(col, ascending);
    if (!compare)
        return false;
    // Row indices are sorted first and the rows moved afterwards, so the comparisons read rows
    // that are all still in place.
    std::vector<size_t> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), static_cast<size_t>(m_FixedRows));
    const auto physical = static_cast<size_t>(m_ColumnOrder[static_cast<size_t>(col)]);
    // Descending order tests for a positive result instead of reversing the list, so equal rows
    // keep their earlier order in both directions. The compare function is given null for an
    // emptied slot and must cope with it.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int result = compare(m_RowData[a][physical].get(), m_RowData[b][physical].get(), param);
        return ascending ? result < 0 : result > 0;
    });
    // Rows pass through a second list, since moving them straight to their places would overwrite
    // rows not yet moved. With one fixed row and the order {3, 1, 2}, old row 3 goes to row 1, old
    // row 1 to row 2 and old row 2 to row 3, each with its height.
    std::vector<Row> sorted;
    std::vector<int> heights;
    sorted.reserve(order.size());
    heights.reserve(order.size());
    for (size_t from : order) {
        sorted.push_back(std::move(m_RowData[from]));
        heights.push_back(m_RowHeights[from]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t to = static_cast<size_t>(m_FixedRows) + i;
        m_RowData[to] = std::move(sorted[i]);
        m_RowHeights[to] = heights[i];
        // Cells remember their own position, so a moved row's cells have to be told the new one.
        for (size_t c = 0; c < m_RowData[to].size(); ++c)
            if (m_RowData[to][c])
                m_RowData[to][c]->SetCoords(static_cast<int>(to), static_cast<int>(c));
    }
    ShapeChanged();
    SizesChanged();
    return true;
}

} // namespace quenmark
