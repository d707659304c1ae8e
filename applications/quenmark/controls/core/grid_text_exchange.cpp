/*
 * Moves text between the grid's cells and the outside through edits that can be refused,
 * tab-separated copy, paste and CSV export. Clearing and pasting go cell by cell through
 * EditItemText, an in-place editor's result through OnEndEditCell. Both store a changed text
 * first, then ask the cell and the parent, and put the old text back when either refuses. Copying
 * reads the bounding range of the selection, whereas CSV export walks the whole grid.
 */
#include "quenmark/controls/core/grid_model.h"

#include "platform/csv_fields.h"

#include <algorithm>

namespace quenmark {

namespace {

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    // For text of nothing but white space, substr at npos would throw, so an empty view is
    // returned here.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

} // namespace

// ---- editing --------------------------------------------------------------------

bool GridModel::ValidateEdit(int row, int col, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, col);
    return !cell || cell->ValidateEdit(text);
}

void GridModel::OnEndInPlaceEdit(const GridDispInfo& info)
{
    // The handler runs before the new text is stored in the cell.
    if (m_EndEditHandler)
        m_EndEditHandler(info);
    OnEndEditCell(info.row, info.col, info.text);
}

void GridModel::OnEndEditCell(int row, int col, const std::string& text)
{
    CGridCellBase* cell = GetCell(row, col);
    const std::string old = GetItemText(row, col);
    // A combo box reports even an unchanged choice.
    if (text != old || (cell && cell->KindName() == "CGridCellCombo")) {
        SetItemText(row, col, text);
        // The parent is asked while the cell already holds the new text, and only if the cell's
        // own check has passed; a negative answer is a refusal.
        if (ValidateEdit(row, col, text) && SendMessageToParent(row, col, GVN_ENDLABELEDIT) >= 0) {
            SetModified(true, row, col);
            RedrawCell(row, col);
        } else {
            // The cell stays marked modified.
            SetItemText(row, col, old);
        }
    }
    if (cell)
        cell->OnEndEdit();
}

bool GridModel::EditItemText(int row, int col, const std::string& text)
{
    if (!IsValid(row, col) || !IsCellEditable(row, col))
        return false;
    if (SendMessageToParent(row, col, GVN_BEGINLABELEDIT) < 0)
        return false;
    const std::string old = GetItemText(row, col);
    // Unchanged text counts as success: the parent has been asked about the beginning of the edit,
    // but neither validation nor the end message follows.
    if (old == text)
        return true;
    SetItemText(row, col, text);
    if (ValidateEdit(row, col, text) && SendMessageToParent(row, col, GVN_ENDLABELEDIT) >= 0) {
        SetModified(true, row, col);
        RedrawCell(row, col);
        return true;
    }
    SetItemText(row, col, old);
    return false;
}

void GridModel::ClearSelectedText()
{
    if (!m_Settings.editable)
        return;
    const std::map<uint32_t, CCellID> selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected)
        EditItemText(cell.row, cell.col, std::string());
}

// ---- text in and out -------------------------------------------------------

std::optional<std::string> GridModel::CopyTextFromGrid() const
{
    const CCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return std::nullopt;
    HintCache(range);
    std::string text;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        if (GetRowHeight(row) == 0)
            continue;
        for (int col = range.minCol; col <= range.maxCol; ++col) {
            if (GetColumnWidth(col) == 0)
                continue;
            const CGridCellBase* cell = GetCell(row, col);
            // Unselected cells inside the range stay as empty fields, which keeps the columns
            // aligned. With only (1, 1) = A and (2, 2) = B selected, the text is A, tab, line
            // break, tab, B.
            if (cell && (cell->GetState() & GVIS_SELECTED))
                text += cell->GetText();
            if (col != range.maxCol)
                text += '\t';
        }
        if (row != range.maxRow)
            text += "\r\n";
    }
    HintCache();
    return text;
}

bool GridModel::PasteTextToGrid(int row, int col, std::string_view text, bool select)
{
    if (!IsValid(row, col) || !IsCellEditable(row, col))
        return false;
    text = text.substr(0, text.find('\0'));
    int rowOffset = 0;
    int lastRow = -1;
    int lastCol = -1;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        const size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        while (row + rowOffset < m_Rows && GetRowHeight(row + rowOffset) == 0)
            ++rowOffset;
        const int targetRow = row + rowOffset;
        int colOffset = 0;
        for (size_t fieldStart = 0; fieldStart < line.size();) {
            // Tab and comma both end a field. Pasting a, tab, b, CR LF, c at (2, 1) with nothing
            // hidden targets (2, 1), (2, 2) and (3, 1); Trimmed takes the CR off b.
            const size_t fieldEnd = std::min(line.find_first_of("\t,", fieldStart), line.size());
            while (col + colOffset < m_Cols && GetColumnWidth(col + colOffset) == 0)
                ++colOffset;
            const int targetCol = col + colOffset;
            if (targetRow < m_Rows && targetCol < m_Cols) {
                // The result is not looked at: a refused cell keeps its old text and still counts
                // towards the pasted extent.
                EditItemText(targetRow, targetCol,
                             std::string(Trimmed(line.substr(fieldStart, fieldEnd - fieldStart))));
                SetItemState(targetRow, targetCol, GetItemState(targetRow, targetCol) & ~GVIS_SELECTED);
                lastRow = std::max(lastRow, targetRow);
                lastCol = std::max(lastCol, targetCol);
            }
            ++colOffset;
            fieldStart = fieldEnd + 1;
        }
        ++rowOffset;
        if (lineEnd == text.size())
            break;
        lineStart = lineEnd + 1;
    }
    if (select) {
        // If no field was pasted, as with empty text, lastRow and lastCol are still -1 and the
        // call at most drops the current selection.
        SetSelectedRange(row, col, lastRow, lastCol, true, true);
    } else {
        ResetSelectedRange();
        Refresh();
    }
    return true;
}

std::string GridModel::GetCsvText() const
{
    std::string text;
    for (int row = 0; row < m_Rows; ++row) {
        for (int col = 0; col < m_Cols; ++col) {
            const CGridCellBase* cell = GetCell(row, col);
            if (cell)
                text += orbisk::CsvField(cell->GetText());
            // The comma follows the last column too, and a missing cell still leaves its empty
            // field.
            text += ',';
        }
        text += '\n';
    }
    return text;
}

} // namespace quenmark
