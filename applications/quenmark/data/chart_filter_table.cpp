/*
 * Mirrors a list of filters in a grid, row for row, and carries the user's edits back into it.
 * Show and ShowRow write the state of m_Rows into the cells, while edits come in through OnNotify,
 * which checks them, updates m_Rows and then emits filterChanged. Row 0 is the heading in both the
 * grid and m_Rows, so data rows start at 1 and one row number serves both. Code that changes
 * m_Rows directly must call Show afterwards, or the grid keeps the old state.
 */
#include "quenmark/data/chart_filter_table.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/core/grid_cell_of_kind.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/data/line_settings_dialog.h"

#include <QDialog>

#include <algorithm>

namespace quenmark {

namespace {

using Rows = ChartFilterRows;

// ShowRow, IsEditing and OnNotify all go by this list, so a column added here is filled, watched
// for open lists and accepted for edits.
constexpr int kChoiceColumns[] = {Rows::kSetColumn, Rows::kCycleColumn, Rows::kPhaseColumn, Rows::kRepeatColumn};

bool IsChoiceColumn(int col)
{
    return std::find(std::begin(kChoiceColumns), std::end(kChoiceColumns), col) != std::end(kChoiceColumns);
}

// Matches the exact text and gives the first hit, or -1 when the text is not an option.
int IndexOf(const std::vector<std::string>& options, const std::string& text)
{
    const auto found = std::find(options.begin(), options.end(), text);
    return found == options.end() ? -1 : static_cast<int>(found - options.begin());
}

} // namespace

ChartFilterTable::ChartFilterTable(CGridCtrl& grid, ChartFilterRows& rows, QObject* parent)
    : QObject(parent), m_Grid(grid), m_Rows(rows)
{
    // Sorting by a heading click would move grid rows away from the filter rows of the same
    // number, so it is off.
    m_Grid.Settings().headerSort = false;
    m_Grid.Settings().titleTips = false;
    m_Grid.Settings().gridBackground = Rgb(250, 250, 250);
    m_Grid.Settings().unhideColumnsByResize = false;
    m_Grid.Settings().unhideRowsByResize = false;
    m_Grid.SetNotifyHandler([this](int code, int row, int col) { return OnNotify(code, row, col); });
    Show();
}

// Sets the grid's shape first, then fills the cells, then the widths. Drawing is off throughout,
// so the half-filled grid is not painted, and Refresh shows the result once.
void ChartFilterTable::Show()
{
    m_Grid.Settings().allowDraw = false;
    m_Grid.SetColumnCount(Rows::kColumnCount);
    m_Grid.SetRowCount(m_Rows.GetRowCount());
    m_Grid.SetFixedRowCount(1);
    for (int col = 0; col < Rows::kColumnCount; ++col) {
        m_Grid.SetItemText(0, col, Rows::Headings()[static_cast<size_t>(col)]);
        m_Grid.SetItemFormat(0, col, m_Grid.GetItemFormat(0, col) | DT_CENTER);
    }
    for (int row = 1; row < m_Rows.GetRowCount(); ++row)
        ShowRow(row);
    // Every Show assigns all widths again, so columns given to HideColumn have to be looked up
    // here to stay at 0. The Repeat column is also 0 while the rows report it as hidden.
    for (const auto& [column, width] :
         {std::pair{Rows::kVisibleColumn, 60}, std::pair{Rows::kSetColumn, 110}, std::pair{Rows::kCycleColumn, 70},
          std::pair{Rows::kPhaseColumn, 95}, std::pair{Rows::kKeyColumn, 0},
          std::pair{Rows::kRepeatColumn, m_Rows.IsRepeatHidden() ? 0 : kRepeatWidth},
          std::pair{Rows::kOptionsColumn, 70}})
        m_Grid.SetColumnWidth(column, m_HiddenColumns.count(column) ? 0 : width);
    m_Grid.Settings().allowDraw = true;
    m_Grid.Refresh();
}

void ChartFilterTable::ShowRow(int row)
{
    const ChartFilter filter = m_Rows.GetFilter(row);
    auto& visible = CellOfKind<CGridCellCheck>(m_Grid, row, Rows::kVisibleColumn);
    visible.SetCheck(filter.visible ? 1 : 0);
    // The flag is or-ed in so that the cell's other state bits survive. Read-only bars text
    // editing; the check box still answers clicks.
    m_Grid.SetItemState(row, Rows::kVisibleColumn, m_Grid.GetItemState(row, Rows::kVisibleColumn) | GVIS_READONLY);
    m_Grid.SetItemBkColour(row, Rows::kVisibleColumn, m_Rows.GetSwatch(row));

    for (int col : kChoiceColumns) {
        auto& choice = CellOfKind<CGridCellCombo>(m_Grid, row, col);
        const std::vector<std::string>& options = m_Rows.GetRowOptions(row, col);
        const std::string text = m_Rows.GetText(row, col);
        choice.SetOptions(options);
        // The Set list starts with "All", so the set number is itself the index: 0 is "All", 2 the
        // second set. A search by text would stop at the first of two sets with equal names. The
        // other columns have no number and are found by their text.
        choice.SetCurSel(col == Rows::kSetColumn ? filter.setNumber : IndexOf(options, text));
        m_Grid.SetItemText(row, col, text);
    }

    m_Grid.SetItemText(row, Rows::kKeyColumn, FormatFilterLine(filter));
    m_Grid.SetItemState(row, Rows::kKeyColumn, m_Grid.GetItemState(row, Rows::kKeyColumn) | GVIS_READONLY);

    auto& options = CellOfKind<CGridCellButton>(m_Grid, row, Rows::kOptionsColumn);
    m_Grid.SetItemText(row, Rows::kOptionsColumn, "    . . .    ");
    m_Grid.SetItemState(row, Rows::kOptionsColumn,
                        m_Grid.GetItemState(row, Rows::kOptionsColumn) | GVIS_READONLY);
    // The row is the one the cell reports at the click, not the one this loop was filling.
    options.SetClickCallback([this](int clicked) { emit optionsRequested(clicked); });
}

void ChartFilterTable::HideColumn(int column)
{
    m_HiddenColumns.insert(column);
    m_Grid.SetColumnWidth(column, 0);
}

std::optional<ChartFilter> ChartFilterTable::GetRow(int row) const
{
    // GetRowCount includes the heading: with two filters it is 3, and rows 1 and 2 are valid.
    if (row < 1 || row >= m_Rows.GetRowCount())
        return std::nullopt;
    return m_Rows.GetFilter(row);
}

void ChartFilterTable::SetRow(const ChartFilter& filter, int row)
{
    m_Rows.SetRow(filter, row);
    Show();
}

void ChartFilterTable::SetVisible(int row, bool visible)
{
    m_Rows.SetVisible(row, visible);
    Show();
}

std::vector<ChartFilter> ChartFilterTable::GetFilters() const
{
    std::vector<ChartFilter> filters;
    for (int row = 1; row < m_Rows.GetRowCount(); ++row)
        filters.push_back(m_Rows.GetFilter(row));
    return filters;
}

// Emits no filterChanged; the caller learns of a change from the return value alone.
bool ChartFilterTable::EditLineSettings(int row, orbisk::UiService& ui, QWidget* parent)
{
    LineSettingsDialog dialog(m_Rows.GetLineSettings(row), ui, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        m_Rows.SetLineSettings(row, dialog.GetSettings());
    m_Rows.RefreshRowColors();
    Show();
    return accepted;
}

bool ChartFilterTable::IsEditing() const
{
    for (int row = 1; row < m_Grid.GetRowCount(); ++row)
        for (int col : kChoiceColumns)
            if (const CGridCellBase* cell = m_Grid.GetCell(row, col); cell && cell->IsEditing())
                return true;
    return false;
}

// The set merges several selected cells of one row into one entry, and heading cells are left out.
std::set<int> ChartFilterTable::SelectedRows() const
{
    std::set<int> rows;
    for (const auto& [key, cell] : m_Grid.GetSelectedCellMap())
        if (cell.row >= 1)
            rows.insert(cell.row);
    return rows;
}

// Returning -1 refuses the edit, and the cell keeps its former text; 0 lets it stand.
long ChartFilterTable::OnNotify(int code, int row, int col)
{
    if (code != GVN_ENDLABELEDIT)
        return 0;
    // A click on a check box is reported as cell (0, 0) without naming its row, so all the boxes
    // have to be compared.
    if (row == 0 && col == 0) {
        TakeVisibleBoxes();
        return 0;
    }
    if (row < 1 || row >= m_Rows.GetRowCount() || !IsChoiceColumn(col))
        return 0;
    if (col == Rows::kSetColumn && dynamic_cast<CGridCellCombo&>(*m_Grid.GetCell(row, col)).GetCurSel() == -1)
        return 0;
    if (!TakeChoice(row, col))
        return -1;
    // A new Set changes the options of other cells in the row, so the whole row is shown again
    // before listeners hear of it.
    ShowRow(row);
    emit filterChanged(row);
    return 0;
}

void ChartFilterTable::TakeVisibleBoxes()
{
    for (int row = 1; row < m_Rows.GetRowCount(); ++row) {
        const auto* box = dynamic_cast<const CGridCellCheck*>(m_Grid.GetCell(row, Rows::kVisibleColumn));
        const bool visible = box && box->GetCheck() != 0;
        // Skipping rows that already agree means a signal goes out just for those whose box
        // differs. A missing check cell counts as unchecked.
        if (visible == m_Rows.GetFilter(row).visible)
            continue;
        m_Rows.SetVisible(row, visible);
        m_Grid.SetItemText(row, Rows::kKeyColumn, FormatFilterLine(m_Rows.GetFilter(row)));
        emit filterChanged(row);
    }
}

bool ChartFilterTable::TakeChoice(int row, int col)
{
    const std::vector<std::string>& options = m_Rows.GetRowOptions(row, col);
    const std::string text = m_Grid.GetItemText(row, col);
    if (col != Rows::kSetColumn) {
        if (IndexOf(options, text) == -1)
            return false;
        m_Rows.SetText(row, col, text);
        return true;
    }
    // Only a choice from the list (not a pasted or cleared text) picks a set.
    const int index = dynamic_cast<CGridCellCombo&>(*m_Grid.GetCell(row, col)).GetCurSel();
    // With nothing selected the index is -1, which becomes a huge size_t and fails the range test.
    // Comparing the text catches an edit that left the selection alone: "Relax" typed while index
    // 0, "All", is selected is refused.
    if (static_cast<size_t>(index) >= options.size() || options[static_cast<size_t>(index)] != text)
        return false;
    m_Rows.OnSetChosen(index, row);
    return true;
}

} // namespace quenmark
