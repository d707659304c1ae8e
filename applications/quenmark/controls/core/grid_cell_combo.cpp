/*
 * Lets a cell's text be picked from a drop-down list that the grid creates on request. Edit opens
 * the list and keeps a pointer to it, GetCurSel copies the list's stored index while that pointer
 * is set, and OnEndEdit takes the index a last time before it drops the pointer.
 */
#include "quenmark/controls/core/grid_cell_combo.h"

#include "quenmark/controls/core/grid_model.h"

#include <algorithm>

namespace quenmark {

int CGridCellCombo::GetCurSel()
{
    // A read while the list is open replaces the kept index, even one given to SetCurSel in the
    // meantime, and yields -1 until the list ends.
    if (m_List)
        m_CurSel = m_List->GetStoredSelection();
    return m_CurSel;
}

GridExtent CGridCellCombo::GetCellExtent(const GridTextMetrics* metrics) const
{
    GridExtent size = CGridCellBase::GetCellExtent(metrics);
    const GridSystemMetrics system = GetGrid() ? GetGrid()->SystemMetrics() : GridSystemMetrics{};
    size.width += system.vScrollWidth;
    size.height = std::max(size.height, system.hScrollHeight);
    return size;
}

bool CGridCellCombo::ShowsDropArrow() const
{
    const GridModel* grid = GetGrid();
    return grid && !IsEditing() && grid->IsCellEditable(GetRow(), GetCol());
}

bool CGridCellCombo::Edit(int row, int col, const GridRect& rect, int firstKey)
{
    if (m_Editing) {
        m_Editor->SendKey(firstKey);
        return true;
    }
    GridModel* grid = GetGrid();
    if (!grid)
        return false;
    GridListRequest request;
    request.edit.row = row;
    request.edit.col = col;
    request.edit.rect = rect;
    request.edit.text = GetText();
    request.edit.firstKey = firstKey;
    request.style = m_Style;
    request.options = m_Options;
    // A list that could not be made leaves the cell idle, so the next click
    // or key tries again instead of going nowhere.
    m_List = grid->CreateInPlaceList(request);
    m_Editor = m_List;
    m_Editing = m_List != nullptr;
    return m_Editing;
}

void CGridCellCombo::OnEndEdit()
{
    // The choice stays readable after the list has gone.
    GetCurSel();
    // Cleared only after the read above, which goes through this pointer; from here on GetCurSel
    // returns the kept index.
    m_List = nullptr;
    CGridCell::OnEndEdit();
}

void CGridCellCombo::Reset()
{
    CGridCell::Reset();
    m_Options.clear();
    m_Style = CBS_DROPDOWNLIST;
    m_CurSel = 0;
    m_List = nullptr;
}

int ComboDropWidth(const std::vector<std::string>& options, const GridFont& font, const GridTextMetrics& metrics,
                   int scrollBarWidth)
{
    constexpr int kMaxDropWidth = 200;
    int widest = 0;
    for (const std::string& option : options)
        widest = std::max(widest, metrics.LineExtent(option, font).width);
    // At 7 pixels a character, options of 2, 5 and 1 characters with a scroll bar of 17 give 35 +
    // 17 + 7 = 59.
    return std::min(widest + scrollBarWidth + metrics.LineExtent("0", font).width, kMaxDropWidth);
}

} // namespace quenmark
