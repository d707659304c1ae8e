#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenmark {

// Notification codes the grid sends its owner (with the row and column).
constexpr int GVN_SELCHANGING = -100;
constexpr int GVN_SELCHANGED = -101;
constexpr int GVN_BEGINLABELEDIT = -105;
constexpr int GVN_ENDLABELEDIT = -106;
constexpr int GVN_BEGINDRAG = -109;
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
// In virtual mode: the cells about to be asked for (a range), and a cell's contents.
constexpr int GVN_ODCACHEHINT = -113;
constexpr int GVN_GETDISPINFO = -150;

// The record of a cell as the editors report the end of an edit: the text
// and the key that ended it (param). The mask says which fields are filled.
constexpr uint32_t GVIF_TEXT = 0x1;
constexpr uint32_t GVIF_PARAM = 0x4;
struct GridDispInfo
{
    int code = 0;
    int row = -1;
    int col = -1;
    uint32_t mask = 0;
    uint32_t state = 0;
    uint32_t format = 0;
    int image = -1;
    ColorRef backColour = CLR_DEFAULT;
    ColorRef textColour = CLR_DEFAULT;
    intptr_t param = 0;
    GridFont font;
    int margin = 0;
    std::string text;
};

// The system's colours that the grid's colours start from.
struct GridSystemColours
{
    ColorRef windowText = Rgb(0, 0, 0);
    ColorRef window = Rgb(255, 255, 255);
    ColorRef face = Rgb(240, 240, 240);
    ColorRef shadow = Rgb(160, 160, 160);
    bool operator==(const GridSystemColours&) const = default;
};

// FindNextCell: the state bits searched for (low bits) and the direction (high bits).
constexpr int GVNI_FOCUSED = 0x01;
constexpr int GVNI_SELECTED = 0x02;
constexpr int GVNI_DROPHILITED = 0x04;
constexpr int GVNI_READONLY = 0x08;
constexpr int GVNI_FIXED = 0x10;
constexpr int GVNI_MODIFIED = 0x20;
constexpr int GVNI_ABOVE = 0x100;
constexpr int GVNI_BELOW = 0x200;
constexpr int GVNI_TOLEFT = 0x400;
constexpr int GVNI_TORIGHT = 0x800;
constexpr int GVNI_ALL = GVNI_BELOW | GVNI_TOLEFT | GVNI_TORIGHT;
constexpr int GVNI_AREA = GVNI_BELOW | GVNI_TORIGHT;

// Grid lines drawn.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// Auto-size style bits: which rows count when a column is sized to its content.
constexpr int GVS_HEADER = 1;
constexpr int GVS_DATA = 2;
constexpr int GVS_BOTH = 3;

// The settings of a grid; the owner sets them directly and redraws with Refresh.
struct GridSettings
{
    bool editable = true;
    bool enableSelection = true;
    bool fixedColumnSelection = true; // a click in a fixed column selects the row
    bool fixedRowSelection = true;    // a click in a fixed row selects the column
    bool headerSort = false;          // a click in a fixed row sorts by that column
    bool listMode = false;
    bool singleRowSelection = false;
    bool singleColSelection = false;
    bool fixedColumnsInRowSelection = false;
    bool allowDraw = true;
    bool doubleBuffer = true;
    bool titleTips = true;
    int gridLines = GVL_BOTH;
    bool handleTabKey = true;
    bool tabMovesToNextControl = false;
    bool frameFocusCell = true;
    bool trackFocusCell = true;
    bool allowRowResize = true;
    bool allowColumnResize = true;
    bool allowRowHide = true;
    bool allowColumnHide = true;
    bool unhideRowsByResize = true;
    bool unhideColumnsByResize = true;
    int resizeCaptureRange = 3;
    int autoSizeStyle = GVS_BOTH;
    bool enableDragAndDrop = false;
    bool dragMovesRows = true;
    bool columnReorder = false;
    bool shadedPrintout = true;
    bool printToPhysicalScale = false;
    int autoScrollPeriodMs = 25;
    int wheelScrollLines = 3; // -1: a page per notch
    ColorRef gridLineColour = 0xC0C0C0;
    ColorRef gridBackground = Rgb(160, 160, 160);
    ColorRef titleTipBackground = CLR_DEFAULT;
    ColorRef titleTipText = CLR_DEFAULT;
};

// Sizes the platform gives the cells: the width of a horizontal scroll bar's
// arrow button (the side of a check box), the width of a vertical scroll bar
// and the height of a horizontal one.
struct GridSystemMetrics
{
    int hScrollArrowWidth = 17;
    int vScrollWidth = 17;
    int hScrollHeight = 17;
};

// What the mouse is doing in the grid's window, from a press to its release.
constexpr int MOUSE_NOTHING = 0;
constexpr int MOUSE_SELECT_ALL = 1;
constexpr int MOUSE_SELECT_COL = 2;
constexpr int MOUSE_SELECT_ROW = 3;
constexpr int MOUSE_SELECT_CELLS = 4;
constexpr int MOUSE_OVER_ROW_DIVIDE = 6;
constexpr int MOUSE_SIZING_ROW = 7;
constexpr int MOUSE_OVER_COL_DIVIDE = 8;
constexpr int MOUSE_SIZING_COL = 9;
constexpr int MOUSE_PREPARE_EDIT = 10;
constexpr int MOUSE_PREPARE_DRAG = 11;
constexpr int MOUSE_DRAGGING = 12;

// Compares two cells for sorting: negative, 0 or positive (first before, equal, after).
using GridCompareFunction = std::function<int(const CGridCellBase*, const CGridCellBase*, intptr_t param)>;

// Virtual mode: the owner fills the record of the cell asked for (its row and
// column in the owner's own order) with the parameter it registered.
using GridVirtualCallback = std::function<bool(GridDispInfo* info, intptr_t param)>;
// Virtual mode's sort: whether the owner's row `a` comes before its row `b`
// (by the column GetVirtualSortColumn names).
using GridVirtualCompare = std::function<bool(int a, int b)>;

// The grid's cells and every rule that does not need a window: the counts and
// fixed (heading) rows and columns, the cells and their state, the selected-cell
// map and the focus cell, row heights and column widths, insertion, deletion,
// sizing and sorting, searching and the notifications. Coordinates are the
// displayed ones, fixed rows and columns included (row 0 is the first heading).
// Invalid coordinates give a neutral result (false, -1, 0, empty, null, (-1, -1)).
// The window (CGridCtrl) derives from it and follows its changes through the
// protected hooks.
class GridModel
{
public:
    explicit GridModel(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    virtual ~GridModel();
    GridModel(const GridModel&) = delete;
    GridModel& operator=(const GridModel&) = delete;

    // ---- cells ----------------------------------------------------------
    CGridCellBase* GetCell(int row, int col) const;
    // Puts `cell` at (row, col) and hands back the cell that was there in `cell`.
    bool SetCell(int row, int col, std::unique_ptr<CGridCellBase>& cell);
    virtual std::unique_ptr<CGridCellBase> CreateCell(int row, int col);
    virtual void DestroyCell(int row, int col);
    bool SetDefaultCellType(const std::string& kind);
    const std::string& GetDefaultCellType() const { return m_DefaultCellType; }
    // Replaces one cell by a cell of another kind with the same contents.
    bool SetCellType(int row, int col, const std::string& kind);
    // The template of ordinary cells, of cells in a fixed row or column, or of the corner cells.
    CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol);
    const CGridDefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol) const;

    // ---- items ----------------------------------------------------------
    std::string GetItemText(int row, int col) const;
    bool SetItemText(int row, int col, const std::string& text);
    uint64_t GetItemData(int row, int col) const;
    bool SetItemData(int row, int col, uint64_t data);
    uint32_t GetItemState(int row, int col) const;
    bool SetItemState(int row, int col, uint32_t state);
    uint32_t GetItemFormat(int row, int col) const;
    bool SetItemFormat(int row, int col, uint32_t format);
    ColorRef GetItemBkColour(int row, int col) const;
    bool SetItemBkColour(int row, int col, ColorRef colour);
    ColorRef GetItemFgColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, ColorRef colour);
    // Marks a cell (or, with row or col -1, the whole grid) modified or not;
    // a change in the sort column forgets the sort.
    bool SetModified(bool modified = true, int row = -1, int col = -1);
    bool GetModified(int row = -1, int col = -1) const;
    // 0, 1 or 2 (left, centre, right) ORed into every cell's format; other values do nothing.
    void SetAllCellsAlignment(int alignment);
    CCellID FindNextCell(CCellID start, int flags) const;
    bool IsCellEditable(int row, int col) const;
    bool IsCellSelected(int row, int col) const;
    bool IsCellFixed(int row, int col) const;
    bool IsValid(int row, int col) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CCellRange& range) const;

    // ---- focus and selection (grid_selection.cpp) ------------------------
    CCellID GetFocusCell() const { return m_FocusCell; }
    // A row or column inside the fixed ones is raised to the first non-fixed
    // one; the headings of the old and new focus row and column are redrawn
    // when the focus is tracked. The previous focus cell is returned.
    CCellID SetFocusCell(CCellID cell);
    CCellID SetFocusCell(int row, int col) { return SetFocusCell(CCellID(row, col)); }
    // Forgets the previous selection, unselects every cell and clears the focus.
    void ResetSelectedRange();
    // Selects (or unselects) a block. With `select`, the cells selected so far
    // are unselected first and the previous selection (see KeepSelection) is
    // selected again, so that a Ctrl selection adds to it. A bound inside the
    // fixed rows or columns is raised to the first non-fixed one; a negative
    // bound only unselects. `forceRepaint` is kept for callers: the view
    // repaints changed cells on its next paint either way.
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                          bool select = true);
    void SelectAllCells();
    // The block from the selection start to `cell`.
    void SelectCells(CCellID cell, bool forceRepaint = false, bool select = true);
    // Whole rows (list mode with single row selection: the cell's row only).
    void SelectRows(CCellID cell, bool forceRepaint = false, bool select = true);
    // Whole columns (single column selection: the cell's column only).
    void SelectColumns(CCellID cell, bool forceRepaint = false, bool select = true);
    // The shape of the current mouse mode, up to `cell`.
    void OnSelecting(CCellID cell);
    // The smallest block holding every selected cell; (rows, columns, -1, -1) without any.
    CCellRange GetSelectedCellRange() const;
    CCellID GetSelectionStart() const { return m_SelectionStartCell; }
    void SetSelectionStart(CCellID cell) { m_SelectionStartCell = cell; }
    // Forgets the previous selection; with `keep` the current one becomes it.
    void KeepSelection(bool keep);
    int GetMouseMode() const { return m_MouseMode; }
    void SetMouseMode(int mode) { m_MouseMode = mode; }
    size_t GetSelectedCount() const { return m_SelectedCellMap.size(); }
    // The key of a cell in the selected-cell map.
    static uint32_t CellKey(int row, int col);
    bool IsInSelectedMap(uint32_t key) const { return m_SelectedCellMap.count(key) != 0; }
    const std::map<uint32_t, CCellID>& GetSelectedCellMap() const { return m_SelectedCellMap; }

    // ---- editing and text exchange (grid_text_exchange.cpp) ---------------
    // The cell's own check of an edited text; true without a cell.
    virtual bool ValidateEdit(int row, int col, const std::string& text);
    // Takes an edited text: kept when the cell accepts it and the owner does
    // not answer the end of the edit negatively, else the old text comes back.
    virtual void OnEndEditCell(int row, int col, const std::string& text);
    // A text change as if the user typed it, with the begin- and end-edit
    // notifications; false when it was not kept.
    bool EditItemText(int row, int col, const std::string& text);
    // Empties every selected cell as the user would (an editable grid only).
    virtual void ClearSelectedText();
    // The selected block as tab-separated lines ("\r\n" between them);
    // hidden rows and columns are left out and unselected cells give empty
    // fields. None for an empty selection.
    std::optional<std::string> CopyTextFromGrid() const;
    // Pastes lines of tab- or comma-separated fields from (row, col) on, each
    // cell through EditItemText; hidden rows and columns are skipped and what
    // falls outside the grid is dropped. With `select` the cells written are
    // selected, else the selection is reset. False for an invalid or read-only
    // target or a grid that may not be edited.
    bool PasteTextToGrid(int row, int col, std::string_view text, bool select = true);
    // Every cell, fixed and hidden ones included, each followed by ",", each row by "\n".
    std::string GetCsvText() const;

    // ---- notifications --------------------------------------------------
    // The owner's answer to a notification; a negative answer vetoes what the
    // notification announces. Without a handler the answer is 0.
    using NotifyHandler = std::function<long(int code, int row, int col)>;
    void SetNotifyHandler(NotifyHandler handler) { m_NotifyHandler = std::move(handler); }
    long SendMessageToParent(int row, int col, int code) const;
    // Hears every end record of an in-place editor as it comes (the key that
    // ended the edit is its parameter); the edit's fate is OnEndEditCell's.
    using EndEditHandler = std::function<void(const GridDispInfo& info)>;
    void SetEndEditHandler(EndEditHandler handler) { m_EndEditHandler = std::move(handler); }
    // An editor's end record: the cell takes the text through OnEndEditCell.
    virtual void OnEndInPlaceEdit(const GridDispInfo& info);
    // The command the owner gets for every left-button release on a cell.
    void SetCommandHandler(std::function<void()> handler) { m_CommandHandler = std::move(handler); }
    void SendCommandToParent() const;

    // ---- settings -----------------------------------------------------------
    GridSettings& Settings() { return m_Settings; }
    const GridSettings& Settings() const { return m_Settings; }
    void SetCompareFunction(GridCompareFunction compare) { m_Compare = std::move(compare); }
    // Takes the system's colours: window text for every template's text, the
    // window for ordinary cells, the face for fixed ones, the shadow for the
    // area outside the cells.
    void UseSystemColours(const GridSystemColours& colours);
    // The system's colours changed: the templates and the background that
    // still have the old ones take the new ones; colours set by the owner stay.
    void SystemColoursChanged(const GridSystemColours& colours);
    // Redraws the whole grid when drawing is allowed.
    void Refresh();
    // Redraws one cell; nothing for a cell outside the grid.
    void RedrawCell(int row, int col);

    // ---- rows and columns ---------------------------------------------
    int GetRowCount() const { return m_Rows; }
    int GetColumnCount() const { return m_Cols; }
    int GetFixedRowCount() const { return m_FixedRows; }
    int GetFixedColumnCount() const { return m_FixedCols; }
    bool SetRowCount(int count);
    bool SetColumnCount(int count);
    bool SetFixedRowCount(int count);
    bool SetFixedColumnCount(int count);
    // The new row's index; -1 for an index inside the fixed rows or past the end.
    int InsertRow(const std::string& heading, int index = -1);
    bool DeleteRow(int row);
    bool DeleteNonFixedRows();
    bool DeleteAllItems();
    // Displayed column -> physical column.
    const std::vector<int>& GetColumnOrder() const { return m_ColumnOrder; }
    // Shows the displayed column `from` at position `to` instead; its cells and width go with it.
    bool MoveColumn(int from, int to);

    // ---- sizes -----------------------------------------------------------------
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    void SetAllRowHeights(int height);
    bool AutoSizeColumn(int col, int style = 0, bool resetScroll = true);
    void AutoSizeColumns(int style = 0);
    bool AutoSizeRow(int row, bool resetScroll = true);
    void ExpandColumnsToFit(bool includeFixed = true);
    void ExpandRowsToFit(bool includeFixed = true);
    int GetVirtualWidth() const;
    int GetVirtualHeight() const;

    // ---- sorting -------------------------------------------------------------
    // A stable sort of the non-fixed rows by one column, with the grid's compare
    // function or CompareText. False for a column out of range or fewer than two rows.
    bool SortTextItems(int col, bool ascending, intptr_t param = 0);
    bool SortItems(const GridCompareFunction& compare, int col, bool ascending, intptr_t param = 0);
    int GetSortColumn() const { return m_SortColumn; }
    bool GetSortAscending() const { return m_SortAscending; }
    // Byte-wise comparison of the two texts; 0 when either cell is missing.
    static int CompareText(const CGridCellBase* a, const CGridCellBase* b, intptr_t param);

    // The room a cell needs (CGridCellBase::GetCellExtent); (0, 0) without a cell.
    GridExtent GetCellExtent(int row, int col) const;

    // ---- virtual mode (grid_virtual.cpp) -----------------------------------------
    // In virtual mode the grid stores no cells: it asks its owner for every
    // cell it needs, through the callback or, without one, as a display
    // request. GetCell then gives one cell shared by every grid, filled anew
    // at each call, so its pointer serves only until the next call; the item
    // setters store nothing and say false. Counts, sizes, selection and focus
    // work as usual, and displayed row i shows the owner's row
    // GetRowOrder()[i]. Switching keeps the counts and sizes: the stored cells
    // go (into virtual mode) or every position gets a new cell (out of it),
    // and the selection is cleared.
    void SetVirtualMode(bool virtualMode);
    bool GetVirtualMode() const { return m_VirtualMode; }
    void SetCallbackFunc(GridVirtualCallback callback, intptr_t param = 0);
    const GridVirtualCallback& GetCallbackFunc() const { return m_Callback; }
    intptr_t GetCallbackParam() const { return m_CallbackParam; }
    // Without a callback the requests reach this handler (code GVN_GETDISPINFO).
    using DisplayRequestHandler = std::function<long(GridDispInfo& info)>;
    void SetDisplayRequestHandler(DisplayRequestHandler handler)
    {
        m_DisplayRequestHandler = std::move(handler);
    }
    // The cells the grid is about to ask for (before drawing, sizing or
    // copying), then the empty range once it is done.
    using CacheHintHandler = std::function<void(const CCellRange& range)>;
    void SetCacheHintHandler(CacheHintHandler handler) { m_CacheHintHandler = std::move(handler); }
    void SetVirtualCompare(GridVirtualCompare compare) { m_VirtualCompare = std::move(compare); }
    // The owner's column of the last sort in virtual mode; -1 before one.
    int GetVirtualSortColumn() const { return m_VirtualSortColumn; }
    const std::vector<int>& GetRowOrder() const { return m_RowOrder; }
    long SendDisplayRequestToParent(GridDispInfo* info) const;
    void SendCacheHintToParent(const CCellRange& range) const;
    // Keeps the row order in step with the owner's rows when a displayed row
    // goes (shift -1) or comes (shift 1) at `row`: the owner's rows after the
    // one at that place are renumbered by the shift.
    virtual void ShiftVirtualRows(int row, int shift);
    // A row dragged onto another in virtual mode: the owner's row shown at
    // `from` comes to lie just after the one shown at `to`. False out of
    // virtual mode, for a heading or out-of-range row, or a row dropped on itself.
    bool MoveVirtualRow(int from, int to);

    // ---- what the window gives its cells ------------------------------------
    // How texts are measured; null without a screen.
    virtual const GridTextMetrics* TextMetrics() const { return nullptr; }
    // The size of an image of the grid's image list; none without the image.
    virtual std::optional<GridExtent> GetImageExtent(int /*image*/) const { return std::nullopt; }
    // Opens an in-place editor over a cell; null when none can be made.
    virtual GridCellEditor* CreateInPlaceEditor(const GridEditRequest& /*request*/) { return nullptr; }
    // Opens a drop-down list over a combo cell; null when none can be made.
    virtual GridListEditor* CreateInPlaceList(const GridListRequest& /*request*/) { return nullptr; }
    virtual GridSystemMetrics SystemMetrics() const { return {}; }

protected:
    // What the window needs to follow: cell contents, the shape (counts, rows,
    // order), sizes, and a whole redraw.
    virtual void CellsChanged(const CCellRange& /*range*/) {}
    virtual void ShapeChanged() {}
    virtual void SizesChanged() {}
    virtual void Invalidate() {}
    // The selection or the focus changed (once per selection operation).
    virtual void SelectionChanged() {}
    // The room the grid has on screen; 0 without a window.
    virtual int ClientWidth() const { return 0; }
    virtual int ClientHeight() const { return 0; }
    // The grid is going: virtual mode asks its owner nothing more.
    void BeginDestruction() { m_Destroying = true; }

private:
    using Row = std::vector<std::unique_ptr<CGridCellBase>>;

    // The cell stored at a position; none in virtual mode.
    CGridCellBase* StoredCell(int row, int col) const;
    // The shared cell filled by the owner for a position.
    CGridCellBase* VirtualCell(int row, int col) const;
    // In virtual mode: the cells about to be read, or the empty range once read.
    void HintCache(const CCellRange& range = CCellRange()) const;
    // The row order sorted by the owner's compare function, fixed rows staying first.
    bool SortVirtualRows(int col, bool ascending);
    int TemplateIndex(bool fixedRow, bool fixedCol) const;
    void SetFixedBits(int row, int col, uint32_t add, uint32_t remove);
    void ForgetSortColumn();
    void ExpandToFit(std::vector<int>& sizes, int first, int client);
    // Unselects every cell (the selected-cell map and each cell's bit).
    void ClearSelection();
    void NoteSelectionChanged();
    friend class SelectionBatch;

    int m_Rows = 0;
    int m_Cols = 0;
    int m_FixedRows = 0;
    int m_FixedCols = 0;
    std::vector<int> m_RowHeights;
    std::vector<int> m_ColWidths;
    std::vector<int> m_ColumnOrder;
    std::vector<Row> m_RowData;
    std::array<CGridDefaultCell, 4> m_DefaultCells;
    std::string m_DefaultCellType = "CGridCell";
    CCellID m_FocusCell;
    std::map<uint32_t, CCellID> m_SelectedCellMap;
    std::map<uint32_t, CCellID> m_PrevSelectedCellMap;
    CCellID m_SelectionStartCell;
    int m_MouseMode = 0;
    int m_SelectionBatch = 0;      // nesting of selection operations under way
    bool m_SelectionDirty = false; // a change to report when the outermost ends
    bool m_Modified = false;
    int m_SortColumn = -1;
    bool m_SortAscending = true;
    GridCompareFunction m_Compare;
    GridSettings m_Settings;
    NotifyHandler m_NotifyHandler;
    EndEditHandler m_EndEditHandler;
    GridSystemColours m_SystemColours;
    std::function<void()> m_CommandHandler;
    bool m_VirtualMode = false;
    bool m_Destroying = false;
    std::vector<int> m_RowOrder; // virtual mode: the owner's row of each displayed row
    GridVirtualCallback m_Callback;
    intptr_t m_CallbackParam = 0;
    DisplayRequestHandler m_DisplayRequestHandler;
    CacheHintHandler m_CacheHintHandler;
    GridVirtualCompare m_VirtualCompare;
    int m_VirtualSortColumn = -1;
};

} // namespace quenmark
