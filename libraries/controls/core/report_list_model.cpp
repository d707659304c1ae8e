/*
 * Keeps the rows, columns and states of a report list and carries out the user's clicks and keys
 * on them. Public calls change the data first and then tell the window through one listener, while
 * the owner hears of user-level results through separate events. The open edit is held as a row
 * and column index plus a typed text, so inserting, deleting, writing a cell text and sorting end
 * it before they touch the rows. Selection, check marks and focus are stored in the rows
 * themselves and travel with them when a sort moves them. The remembered sort column is dropped
 * once texts or rows may no longer follow it.
 */
#include "controls/core/report_list_model.h"

#include "platform/number_text.h"

#include <algorithm>
#include <utility>

namespace controls {
namespace {

// Pieces of `text` between separators, empty ones left out.
std::vector<std::string> SplitSkippingEmpty(const std::string& text, char separator)
{
    // For "a;;b" the pieces end at 1, 2 and 4: "a" is kept, the empty piece at 2 is skipped, and
    // "b" runs to the end because a failed find is cut to the text's size. The start then becomes
    // 5, past the size of 4, which ends the loop.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

void ReportListModel::Notify(Change change) const
{
    if (m_Listener)
        m_Listener(change);
}

// ---------------------------------------------------------------- columns

bool ReportListModel::SetColumnsFromSpec(const std::string& spec)
{
    // The edit is committed while its cell still exists, so the owner still hears of it before the
    // rows go.
    EndEdit(true);
    m_Rows.clear();
    m_Columns.clear();
    for (const std::string& piece : SplitSkippingEmpty(spec, ';')) {
        // Skipped empty fields shift the later ones: "Name,200,2" is a right-aligned column 200
        // wide, but in "Name,,2" the 2 is taken as the width.
        const std::vector<std::string> fields = SplitSkippingEmpty(piece, ',');
        // A piece made only of commas has no fields and makes no column.
        if (fields.empty())
            continue;
        ReportColumn column;
        column.heading = fields[0];
        if (fields.size() > 1)
            column.width = orbisk::LeadingInt(fields[1]);
        if (fields.size() > 2) {
            const int align = orbisk::LeadingInt(fields[2]);
            column.align = align == kAlignCentre || align == kAlignRight ? align : kAlignLeft;
        }
        m_Columns.push_back(column);
    }
    ForgetSort();
    Notify(Change::Columns);
    return !m_Columns.empty();
}

bool ReportListModel::SetColumnHeading(int column, const std::string& text)
{
    if (!ValidColumn(column))
        return false;
    m_Columns[static_cast<size_t>(column)].heading = text;
    Notify(Change::Columns);
    return true;
}

void ReportListModel::SetColumnWidths(const std::vector<int>& widths)
{
    // Surplus widths are ignored, and columns beyond the last given width keep theirs.
    for (size_t column = 0; column < std::min(widths.size(), m_Columns.size()); ++column)
        m_Columns[column].width = widths[column];
    Notify(Change::Widths);
}

// ---------------------------------------------------------------- rows and cells

int ReportListModel::InsertRow(int index, const std::string& text)
{
    // The edit is ended and the sort forgotten even when the insertion is then refused.
    EndEdit(true);
    ForgetSort();
    if (index < 0 || m_Columns.empty())
        return -1;
    // An index past the end appends: with 3 rows, index 10 becomes 3, and 3 is returned.
    const int at = std::min(index, GetRowCount());
    Row row;
    // A row has one cell per column from the start. The other methods check a column only against
    // the column count before indexing the cells, so they rely on this.
    row.cells.resize(m_Columns.size());
    row.cells[0].text = text;
    m_Rows.insert(m_Rows.begin() + at, std::move(row));
    Notify(Change::Rows);
    return at;
}

bool ReportListModel::DeleteRow(int row, bool selectNext)
{
    // Committing into a row about to vanish would report an edit to the owner for nothing, so that
    // edit is dropped. An edit in another row is committed, which also keeps its index from going
    // stale when the rows shift.
    if (row == m_EditRow)
        DiscardEdit();
    else
        EndEdit(true);
    if (!ValidRow(row))
        return false;
    // The next row is marked while it is still at row + 1; after the erase it sits at `row`. Other
    // rows keep their selection.
    if (selectNext && ValidRow(row + 1))
        m_Rows[static_cast<size_t>(row + 1)].selected = true;
    m_Rows.erase(m_Rows.begin() + row);
    Notify(Change::Rows);
    return true;
}

int ReportListModel::DeleteRows(uint32_t selector)
{
    // Selector 0 deletes nothing, since RowMatches refuses it, yet an open edit is still
    // discarded.
    DiscardEdit();
    int deleted = 0;
    for (int row = 0; row < GetRowCount();) {
        if (RowMatches(row, selector)) {
            // The index stays put after an erase because the next row has moved into this place;
            // advancing would skip it.
            m_Rows.erase(m_Rows.begin() + row);
            ++deleted;
        } else {
            ++row;
        }
    }
    if (deleted > 0)
        Notify(Change::Rows);
    return deleted;
}

bool ReportListModel::SetCellText(int row, int column, const std::string& text)
{
    // An edit open in this very cell is committed first and then overwritten, so the typed text
    // cannot come back later.
    EndEdit(true);
    ForgetSort();
    if (!ValidRow(row) || !ValidColumn(column))
        return false;
    m_Rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].text = text;
    Notify(Change::Cells);
    return true;
}

bool ReportListModel::SetCellInt(int row, int column, int value)
{
    return SetCellText(row, column, orbisk::FormatInt(value));
}

bool ReportListModel::SetCellDouble(int row, int column, double value, int decimals)
{
    if (decimals >= 0)
        return SetCellText(row, column, orbisk::FormatC("%.*f", decimals, value));
    // With six decimals 2.5 gives "2.500000" and ends as "2.5", while 100 gives "100.000000", then
    // "100." and "100". The point stops the first loop, so zeros before it survive.
    std::string text = orbisk::FormatC("%f", value);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return SetCellText(row, column, text);
}

std::string ReportListModel::GetCellText(int row, int column) const
{
    if (!ValidRow(row) || !ValidColumn(column))
        return {};
    return m_Rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].text;
}

void ReportListModel::SetCellBackColor(int row, int column, int64_t color)
{
    // The comparison is made on the 64-bit argument, before narrowing, so that -1 stays distinct
    // from a colour value.
    const ColorRef value = color == kWindowColor ? kCellBack : static_cast<ColorRef>(color);
    for (int r = 0; r < GetRowCount(); ++r) {
        if (ValidRow(row) && r != row)
            continue;
        for (int c = 0; c < GetColumnCount(); ++c) {
            if (ValidColumn(column) && c != column)
                continue;
            m_Rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)].backColor = value;
        }
    }
    Notify(Change::Cells);
}

ColorRef ReportListModel::GetCellBackColor(int row, int column) const
{
    if (!ValidRow(row) || !ValidColumn(column))
        return kCellBack;
    return m_Rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].backColor;
}

ColorRef ReportListModel::GetCellTextColor(int row, int column) const
{
    if (!ValidRow(row) || !ValidColumn(column))
        return kCellText;
    return m_Rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].textColor;
}

// ---------------------------------------------------------------- options

void ReportListModel::SetGridLines(bool on)
{
    m_GridLines = on;
    Notify(Change::Options);
}

void ReportListModel::SetCheckboxes(int mode)
{
    m_CheckMode = mode;
    EndEdit(true);
    m_Checkboxes = mode != kCheckNone;
    // With no row preferred, switching to single mode keeps the lowest checked row. Other modes
    // leave the check marks as they are.
    if (m_Checkboxes)
        SingleCheckRule(-1);
    Notify(Change::Options);
}

void ReportListModel::SetEditable(bool on)
{
    // This must come before the flag is cleared: IsEditing tests m_Editable, so EndEdit would
    // otherwise see no edit and lose the typed text.
    if (!on)
        EndEdit(true);
    m_Editable = on;
}

void ReportListModel::SetSortable(bool on)
{
    m_Sortable = on;
    // Only the memory of the sort goes; the rows stay in their present order.
    if (!on)
        ForgetSort();
    Notify(Change::Options);
}

// ---------------------------------------------------------------- row states

uint32_t ReportListModel::GetRowState(int row) const
{
    if (!ValidRow(row))
        return 0;
    const Row& r = m_Rows[static_cast<size_t>(row)];
    // One flag of each opposite pair is set, so a valid row is never 0. A selected, checked row
    // without focus gives 64 + 8 + 2 = 74.
    return (r.focused ? kRowFocused : kRowNotFocused) | (r.checked ? kRowChecked : kRowNotChecked) |
           (r.selected ? kRowSelected : kRowNotSelected);
}

bool ReportListModel::RowMatches(int row, uint32_t selector) const
{
    if (selector == 0 || !ValidRow(row))
        return false;
    // All asked flags must hold at once: selector 10 (selected and checked) matches state 74, as
    // 74 & 10 is 10. Selector 6 asks for selected and not selected and matches no row. kRowAny
    // overrides other flags beside it.
    return (selector & kRowAny) != 0 || (GetRowState(row) & selector) == selector;
}

int ReportListModel::CountRows(uint32_t selector) const
{
    if (selector == kRowAny)
        return GetRowCount();
    int count = 0;
    for (int row = 0; row < GetRowCount(); ++row)
        count += RowMatches(row, selector) ? 1 : 0;
    return count;
}

int ReportListModel::FindNextRow(uint32_t selector, int after) const
{
    for (int row = after < 0 ? 0 : after + 1; row < GetRowCount(); ++row)
        if (RowMatches(row, selector))
            return row;
    return -1;
}

int ReportListModel::FindPrevRow(uint32_t selector, int start) const
{
    // Unlike FindNextRow, the start row itself is tested. A walk upwards passes the last result
    // minus 1 and must stop at row 0, because -1 starts again from the last row.
    for (int row = start < 0 || start >= GetRowCount() ? GetRowCount() - 1 : start; row >= 0; --row)
        if (RowMatches(row, selector))
            return row;
    return -1;
}

// Flags are applied in a fixed order, so when both of a pair are given the "not" flag wins.
// Callers send the notice and apply the single-check rule themselves.
bool ReportListModel::ApplyFlags(Row& row, uint32_t flags)
{
    if ((flags & kRowSelected) != 0)
        row.selected = true;
    if ((flags & kRowNotSelected) != 0)
        row.selected = false;
    if ((flags & kRowChecked) != 0)
        row.checked = true;
    if ((flags & kRowNotChecked) != 0)
        row.checked = false;
    if ((flags & kRowFocused) != 0) {
        // One row of a list has the focus.
        for (Row& other : m_Rows)
            other.focused = false;
        row.focused = true;
    }
    if ((flags & kRowNotFocused) != 0)
        row.focused = false;
    return true;
}

bool ReportListModel::SetRowState(int row, uint32_t flags)
{
    if (flags == 0 || (row != -1 && !ValidRow(row)))
        return false;
    bool ok = true;
    // With row -1 and kRowFocused the focus passes from row to row and ends on the last one.
    for (int r = 0; r < GetRowCount(); ++r)
        if (row == -1 || r == row)
            ok = ApplyFlags(m_Rows[static_cast<size_t>(r)], flags) && ok;
    if ((flags & kRowChecked) != 0)
        SingleCheckRule(row);
    Notify(Change::States);
    return ok;
}

int ReportListModel::SetRowsState(uint32_t selector, uint32_t flags)
{
    int changed = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        // Rows are tested as the loop reaches them, so a focus moved by an earlier row is already
        // visible here.
        if (selector != 0 && !RowMatches(row, selector))
            continue;
        ApplyFlags(m_Rows[static_cast<size_t>(row)], flags);
        // Counts matching rows, even those whose state was already as asked.
        ++changed;
    }
    if ((flags & kRowChecked) != 0)
        SingleCheckRule(-1);
    if (changed > 0)
        Notify(Change::States);
    return changed;
}

void ReportListModel::SingleCheckRule(int checkedRow)
{
    if (m_CheckMode != kCheckSingle)
        return;
    // The preferred row wins only if it is really checked; otherwise the lowest checked row is
    // kept. With rows 1 and 4 checked, passing 4 keeps 4 and passing -1 keeps 1.
    int keep = ValidRow(checkedRow) && m_Rows[static_cast<size_t>(checkedRow)].checked ? checkedRow : -1;
    if (keep < 0)
        keep = FindNextRow(kRowChecked, -1);
    for (int row = 0; row < GetRowCount(); ++row)
        if (row != keep)
            m_Rows[static_cast<size_t>(row)].checked = false;
}

void ReportListModel::TakeSelection(const std::vector<bool>& selected, int focused)
{
    for (int row = 0; row < GetRowCount(); ++row) {
        Row& r = m_Rows[static_cast<size_t>(row)];
        // Rows beyond the end of the vector become unselected, and a focus index outside the list
        // leaves no row focused. No notice is sent, unlike in SetRowState.
        r.selected = static_cast<size_t>(row) < selected.size() && selected[static_cast<size_t>(row)];
        r.focused = row == focused;
    }
}

// ---------------------------------------------------------------- editing

bool ReportListModel::IsEditing() const
{
    // The indexes are checked against the present size, so a position outside the list counts as
    // no edit.
    return m_Editable && ValidRow(m_EditRow) && ValidColumn(m_EditColumn);
}

bool ReportListModel::StartEdit(int row, int column)
{
    if (!m_Editable || !ValidRow(row) || !ValidColumn(column))
        return false;
    // Starting again in the same cell keeps the text typed so far instead of reloading it from the
    // cell.
    if (IsEditing() && row == m_EditRow && column == m_EditColumn)
        return true;
    EndEdit(true);
    m_EditRow = row;
    m_EditColumn = column;
    m_EditText = GetCellText(row, column);
    for (Row& r : m_Rows)
        r.selected = false;
    ApplyFlags(m_Rows[static_cast<size_t>(row)], kRowSelected | kRowFocused);
    Notify(Change::States);
    Notify(Change::Edit);
    return true;
}

bool ReportListModel::EndEdit(bool commit)
{
    if (!IsEditing()) {
        m_EditRow = m_EditColumn = -1;
        return false;
    }
    const int row = m_EditRow;
    const int column = m_EditColumn;
    // The position is cleared before anyone is told, so a listener or event handler that calls
    // back finds no open edit and cannot commit it twice.
    m_EditRow = m_EditColumn = -1;
    std::string& cell = m_Rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].text;
    // A discarded edit or an unchanged text still closes the editor with an Edit notice, but sends
    // no Cells notice and no edited event.
    const bool changed = commit && m_EditText != cell;
    if (changed) {
        cell = m_EditText;
        ForgetSort();
    }
    Notify(Change::Edit);
    if (changed) {
        Notify(Change::Cells);
        if (m_Events.edited)
            m_Events.edited(row, column);
    }
    return changed;
}

void ReportListModel::DiscardEdit()
{
    EndEdit(false);
}

void ReportListModel::EditNeighbour(int rowStep, int columnStep)
{
    // The target is worked out first because EndEdit resets both indexes to -1. Columns wrap
    // within the row: with 3 columns, a step from column 2 gives 3 % 3 = 0.
    const int row = m_EditRow + rowStep;
    const int column = (m_EditColumn + columnStep) % GetColumnCount();
    EndEdit(true);
    StartEdit(row, column);
}

// ---------------------------------------------------------------- sorting

void ReportListModel::ForgetSort()
{
    // With no column remembered, the next heading click sorts ascending.
    m_SortColumn = -1;
    m_SortAscending = true;
}

void ReportListModel::SortColumn(int column, bool ascending)
{
    // Comes before the sort is recorded, since committing a changed text calls ForgetSort.
    EndEdit(true);
    if (!ValidColumn(column) || !m_Sortable)
        return;
    m_SortColumn = column;
    m_SortAscending = ascending;
    if (GetRowCount() >= 2) {
        const auto text = [&](int row) -> const std::string& {
            return m_Rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].text;
        };
        const int direction = ascending ? 1 : -1;
        // Row numbers are sorted instead of rows, so swaps stay cheap and `text` can keep reading
        // the rows in place.
        std::vector<int> order(m_Rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // Hoare's partitioning around the middle row, as the list always sorted;
        // the bounds keep a comparison that is not a strict order inside the range.
        const std::function<void(int, int)> sort = [&](int low, int high) {
            // The left part is sorted by recursion, the right by looping. Texts "3", "1", "2"
            // start as order 0,1,2 with pivot "1"; one swap gives 1,0,2, then pivot "3" in the
            // right part gives 1,2,0. Equal texts are swapped too, so two equal rows change
            // places.
            while (low < high) {
                const std::string pivot = text(order[static_cast<size_t>((low + high) / 2)]);
                int i = low;
                int j = high;
                while (i <= j) {
                    // Mixed texts can compare in a circle: "9" is below "10" as a number, "10"
                    // below "1z" by bytes, and "1z" below "9" by bytes.
                    while (i < high && direction * CompareReportTexts(text(order[static_cast<size_t>(i)]),
                                                                      pivot, m_Dates) <
                                           0)
                        ++i;
                    while (j > low && direction * CompareReportTexts(text(order[static_cast<size_t>(j)]),
                                                                     pivot, m_Dates) >
                                          0)
                        --j;
                    if (i <= j)
                        std::swap(order[static_cast<size_t>(i++)], order[static_cast<size_t>(j--)]);
                }
                if (low < j)
                    sort(low, j);
                low = i;
            }
        };
        sort(0, GetRowCount() - 1);
        std::vector<Row> sorted;
        sorted.reserve(m_Rows.size());
        for (int row : order)
            sorted.push_back(std::move(m_Rows[static_cast<size_t>(row)]));
        m_Rows = std::move(sorted);
        Notify(Change::Rows);
    }
    // The owner is told even when there were fewer than two rows to reorder.
    if (m_Events.sorted)
        m_Events.sorted(column, ascending);
}

void ReportListModel::HeadingClicked(int column)
{
    // The direction is settled before SortColumn commits an edit, so clicks on one heading
    // alternate even if that commit forgets the sort.
    SortColumn(column, !(column == m_SortColumn && m_SortAscending));
}

// ---------------------------------------------------------------- the user

void ReportListModel::MouseDown(int row, int column, int mouseCode, bool onCheckBox,
                                const std::function<void()>& listDefault)
{
    // The row's state is noted before the edit ends and the window's handling runs, as either may
    // change it. Without this, a first click that selects and focuses a row would at once look
    // like a second click and open the editor.
    const bool valid = ValidRow(row);
    const bool wasChecked = valid && m_Rows[static_cast<size_t>(row)].checked;
    const bool wasEditing = IsEditing();
    const bool wasSelectedAndFocused =
        valid && m_Rows[static_cast<size_t>(row)].selected && m_Rows[static_cast<size_t>(row)].focused;
    EndEdit(true);
    if (listDefault)
        listDefault();
    // Stops a check-box click from also opening the editor, even in read-only mode where the box
    // stays as it is.
    bool acted = false;
    // The list's own handling of a left click on a check box turns it over.
    if (valid && m_Checkboxes && m_CheckMode != kCheckNone && onCheckBox && mouseCode == kMouseLeftDown) {
        acted = true;
        if (m_CheckMode != kCheckReadOnly) {
            // The new mark is the opposite of the one before the click, whatever the window's
            // handling did meanwhile. In single mode, checking clears the other rows, while
            // unchecking may leave none checked.
            const bool checked = !wasChecked;
            if (m_CheckMode == kCheckSingle && checked)
                for (Row& r : m_Rows)
                    r.checked = false;
            for (Row& r : m_Rows)
                r.selected = false;
            Row& clicked = m_Rows[static_cast<size_t>(row)];
            clicked.checked = checked;
            ApplyFlags(clicked, kRowSelected | kRowFocused);
            Notify(Change::States);
            if (m_Events.checkBox)
                m_Events.checkBox(row, mouseCode);
        }
    }
    // A click on the row that was already selected and focused edits the cell.
    if (mouseCode == kMouseLeftDown && m_Editable && !acted && !wasEditing && wasSelectedAndFocused)
        StartEdit(row, column);
}

bool ReportListModel::KeyDown(ReportKey key)
{
    if (IsEditing()) {
        switch (key) {
        case ReportKey::Tab:
            EditNeighbour(0, 1);
            return true;
        case ReportKey::Enter:
            EndEdit(true);
            return true;
        case ReportKey::Escape:
            EndEdit(false);
            return true;
        case ReportKey::Up:
            // At the first row the key is not consumed and the edit stays open; Down does the same
            // at the last row.
            if (m_EditRow > 0) {
                EditNeighbour(-1, 0);
                return true;
            }
            break;
        case ReportKey::Down:
            if (m_EditRow < GetRowCount() - 1) {
                EditNeighbour(1, 0);
                return true;
            }
            break;
        default:
            break;
        }
    } else if (key == ReportKey::Space) {
        // Outside an edit, Space is consumed without any effect. During an edit it is passed on,
        // so it can be typed.
        return true;
    }
    // No row is deleted here; the owner decides what to do. The key is consumed even without a
    // handler.
    if (key == ReportKey::Delete) {
        if (m_Events.rowAction)
            m_Events.rowAction(kRowActionDeleteKey);
        return true;
    }
    return false;
}

void ReportListModel::DoubleClick()
{
    if (m_Events.rowAction)
        m_Events.rowAction(kMouseLeftDoubleClick);
}

} // namespace controls
