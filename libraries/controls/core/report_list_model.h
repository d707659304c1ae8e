#pragma once

#include "controls/core/report_compare.h"
#include "display/resize_rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace controls {

using orbisk::ColorRef;

// Row-state flags: describing a row, selecting rows (1 selects every row), and
// applied to a row.
enum ReportRowFlag : uint32_t
{
    kRowAny = 1,
    kRowSelected = 2,
    kRowNotSelected = 4,
    kRowChecked = 8,
    kRowNotChecked = 16,
    kRowFocused = 32,
    kRowNotFocused = 64,
};

// Check-box modes.
enum ReportCheckMode : int
{
    kCheckNone = 0,
    kCheckNormal = 1,
    kCheckSingle = 2,   // at most one row checked
    kCheckReadOnly = 3, // the user cannot change a check box
};

// Column alignments of a spec's third field.
enum ReportAlign : int
{
    kAlignLeft = 0,
    kAlignCentre = 1,
    kAlignRight = 2,
};

// Codes the list hands its owner: the row action's key or click, and the
// mouse messages of a check-box click.
constexpr int kRowActionDeleteKey = 46;
constexpr int kMouseLeftDown = 0x201;
constexpr int kMouseLeftDoubleClick = 0x203;
constexpr int kMouseRightDown = 0x204;
constexpr int kMouseRightDoubleClick = 0x206;
constexpr int kMouseMiddleDown = 0x207;
constexpr int kMouseMiddleDoubleClick = 0x209;

// Keys the list filters.
enum class ReportKey
{
    Tab,
    Enter,
    Escape,
    Up,
    Down,
    Space,
    Delete,
    Other,
};

// Colours of a selected row, whatever its cells' colours.
constexpr ColorRef kSelectedRowText = 0xEEEEEE;
constexpr ColorRef kSelectedRowBack = 0xCC974A; // RGB(74, 151, 204)
constexpr ColorRef kCellText = 0x000000;
constexpr ColorRef kCellBack = 0xFFFFFF;
// The colour argument that stands for the system window colour.
constexpr int64_t kWindowColor = -1;

struct ReportColumn
{
    std::string heading;
    int width = 100;
    int align = kAlignLeft;
};

// The report list of both programs without its window: columns built from a
// spec string, rows of cell texts with per-cell colours, the row states
// (selected, checked, focused) and their finders, the check-box modes, the
// in-place edit of one cell and the sorting by a column. The window shows what
// this holds and hands it the user's clicks and keys; the owner hears of row
// actions, check-box clicks, sorts and edits through the events.
class ReportListModel
{
public:
    // What changed, for the window.
    enum class Change
    {
        Columns, // columns and rows
        Rows,    // rows inserted or deleted, texts and colours
        Cells,   // texts and colours
        States,  // selection, check marks, focus
        Edit,    // the edited cell or its text
        Options, // grid lines, check boxes, sortable headings
        Widths,  // column widths
    };
    struct Events
    {
        std::function<void(int code)> rowAction;              // Delete key (46) or left double click (0x203)
        std::function<void(int row, int mouseCode)> checkBox; // a click changed a row's check box
        std::function<void(int column, bool ascending)> sorted;
        std::function<void(int row, int column)> edited; // an edit changed a cell's text
    };

    void SetListener(std::function<void(Change)> listener) { m_Listener = std::move(listener); }
    Events& GetEvents() { return m_Events; }
    void SetDateParser(DateParser parser) { m_Dates = std::move(parser); }

    // ---- columns
    // Replaces every row and column by the columns of `spec`: pieces split at
    // ';', fields at ',' (empty ones skipped, nothing trimmed): heading, width
    // (100 when absent), alignment (1 centre, 2 right, else left). True when a
    // column was made.
    bool SetColumnsFromSpec(const std::string& spec);
    // False for a column outside the list.
    bool SetColumnHeading(int column, const std::string& text);
    // The widths of the first columns, one each; rows and texts stay.
    void SetColumnWidths(const std::vector<int>& widths);
    int GetColumnCount() const { return static_cast<int>(m_Columns.size()); }
    const ReportColumn& GetColumn(int column) const { return m_Columns.at(static_cast<size_t>(column)); }

    // ---- rows and cells (each ends an edit first, committing it)
    int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    // The new row's index, or -1.
    int InsertRow(int index, const std::string& text);
    // With `selectNext` the following row is selected first. An edit in this row is discarded.
    bool DeleteRow(int row, bool selectNext);
    // Deletes every matching row (all with kRowAny); the number deleted. An edit is discarded.
    int DeleteRows(uint32_t selector);
    bool SetCellText(int row, int column, const std::string& text);
    bool SetCellInt(int row, int column, int value);
    // A negative decimal count writes "%f" without trailing zeros and point.
    bool SetCellDouble(int row, int column, double value, int decimals);
    std::string GetCellText(int row, int column) const;
    // A valid row and column set one cell; an invalid column the whole row; an
    // invalid row the column in every row; both invalid every cell.
    // kWindowColor stands for the window colour (white).
    void SetCellBackColor(int row, int column, int64_t color);
    ColorRef GetCellBackColor(int row, int column) const;
    ColorRef GetCellTextColor(int row, int column) const;

    // ---- options
    void SetGridLines(bool on);
    bool HasGridLines() const { return m_GridLines; }
    void SetCheckboxes(int mode);
    int GetCheckboxMode() const { return m_CheckMode; }
    bool ShowsCheckboxes() const { return m_Checkboxes; }
    void SetEditable(bool on);
    bool IsEditable() const { return m_Editable; }
    void SetSortable(bool on);
    bool IsSortable() const { return m_Sortable; }

    // ---- row states
    uint32_t GetRowState(int row) const;
    bool RowMatches(int row, uint32_t selector) const;
    int CountRows(uint32_t selector) const;
    // The first matching row after `after` (from row 0 when negative); -1.
    int FindNextRow(uint32_t selector, int after) const;
    // The first matching row from `start` down to row 0 (from the last row when
    // `start` is negative or past the end); -1.
    int FindPrevRow(uint32_t selector, int start) const;
    // Applies the flags (row -1: every row); false for flags 0 or a bad row.
    bool SetRowState(int row, uint32_t flags);
    // Applies the flags to every matching row (selector 0 matches all too); how many.
    int SetRowsState(uint32_t selector, uint32_t flags);
    // The window's selection and focus as the user changed them.
    void TakeSelection(const std::vector<bool>& selected, int focused);

    // ---- editing
    bool IsEditing() const;
    int GetEditRow() const { return m_EditRow; }
    int GetEditColumn() const { return m_EditColumn; }
    bool StartEdit(int row, int column);
    // True when a committed edit changed the cell.
    bool EndEdit(bool commit);
    // The editor's text as the user types it.
    void SetEditText(const std::string& text) { m_EditText = text; }
    const std::string& GetEditText() const { return m_EditText; }

    // ---- sorting
    void SortColumn(int column, bool ascending);
    // A click on a heading: ascending unless this column was last sorted ascending.
    void HeadingClicked(int column);
    int GetSortColumn() const { return m_SortColumn; }
    bool IsSortAscending() const { return m_SortAscending; }

    // ---- the user
    // A mouse button went down over (row, column) (-1 for no row), `onCheckBox`
    // when over the row's check box. `listDefault` is the window's own handling
    // of the click (selection and focus), run between the steps.
    void MouseDown(int row, int column, int mouseCode, bool onCheckBox,
                   const std::function<void()>& listDefault);
    // A key went down in the list or its editor; true when it is consumed.
    bool KeyDown(ReportKey key);
    // A left double click anywhere in the list (consumed).
    void DoubleClick();

private:
    struct Cell
    {
        std::string text;
        ColorRef textColor = kCellText;
        ColorRef backColor = kCellBack;
    };
    struct Row
    {
        std::vector<Cell> cells;
        bool selected = false;
        bool checked = false;
        bool focused = false;
    };

    void Notify(Change change) const;
    bool ValidRow(int row) const { return row >= 0 && row < GetRowCount(); }
    bool ValidColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
    bool ApplyFlags(Row& row, uint32_t flags);
    // Mode 2: keeps the row `checkedRow` (or, with -1, the lowest checked one) alone checked.
    void SingleCheckRule(int checkedRow);
    void ForgetSort();
    void DiscardEdit();
    void EditNeighbour(int rowStep, int columnStep);

    std::vector<ReportColumn> m_Columns;
    std::vector<Row> m_Rows;
    bool m_GridLines = false;
    bool m_Checkboxes = false;
    int m_CheckMode = kCheckNormal;
    bool m_Editable = false;
    bool m_Sortable = true;
    int m_EditRow = -1;
    int m_EditColumn = -1;
    std::string m_EditText;
    int m_SortColumn = -1;
    bool m_SortAscending = true;
    DateParser m_Dates;
    Events m_Events;
    std::function<void(Change)> m_Listener;
};

} // namespace controls
