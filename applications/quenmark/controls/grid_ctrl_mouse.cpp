/*
 * Turns mouse events, given in grid client pixels, into selection, resizing, dragging, editing and
 * autoscrolling. The mouse mode carries the state between events: a press picks it, moves act by
 * it, and a release finishes the action and returns it to MOUSE_NOTHING. The cell and point of the
 * press are kept in m_LeftClickDownCell and m_LeftClickDownPoint, and the sizing functions replace
 * the cell's row or column by the one being sized. While cells are being selected a timer runs,
 * and OnAutoScroll goes by the last pointer position that OnMouseMove stored.
 */
#include "quenmark/controls/grid_ctrl.h"

#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/title_tip.h"

#include "orbisk-qt/image_painter.h"

#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace quenmark {

namespace {

constexpr int kClick = 1; // the key code of an edit started by the mouse

// All four edges belong to the rectangle.
bool Inside(const GridRect& rect, const GridPoint& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

} // namespace

// Looks only within the fixed rows. Both sides of a border count: with a range of 3, a heading
// cell from 60 to 119 answers true at 60 to 62 and at 117 to 119. Column 0 has no column before
// it, so its left edge does not count. A point on no cell has no rectangle and gives false.
bool CGridCtrl::IsOverColumnBorder(const GridPoint& point) const
{
    if (point.y >= GetFixedRowHeight())
        return false;
    const CCellID cell = GetCellFromPt(point);
    GridRect rect;
    if (!GetCellRect(cell.row, cell.col, rect))
        return false;
    const int range = Settings().resizeCaptureRange;
    return (cell.col != 0 && point.x - rect.left < range) || rect.right - point.x < range;
}

// The counterpart for rows: looks only within the fixed columns, and the top edge of row 0 does
// not count.
bool CGridCtrl::IsOverRowBorder(const GridPoint& point) const
{
    if (point.x >= GetFixedColumnWidth())
        return false;
    const CCellID cell = GetCellFromPt(point);
    GridRect rect;
    if (!GetCellRect(cell.row, cell.col, rect))
        return false;
    const int range = Settings().resizeCaptureRange;
    return (cell.row != 0 && point.y - rect.top < range) || rect.bottom - point.y < range;
}

void CGridCtrl::SetSizingCursor(Qt::CursorShape shape)
{
    // Cells and headings are separate widgets, so the shape is set on each; otherwise it would
    // change as the pointer crosses from one to another.
    for (QWidget* widget :
         {m_View->viewport(), m_View->horizontalHeader()->viewport(), m_View->verticalHeader()->viewport()}) {
        if (shape == Qt::ArrowCursor)
            widget->unsetCursor();
        else
            widget->setCursor(shape);
    }
}

// Sets the mode by position alone and overwrites the one before, so callers use it only when no
// action is in progress. Where a point is near both kinds of border, the column wins.
void CGridCtrl::UpdateHoverMode(const GridPoint& point)
{
    if (Settings().allowColumnResize && IsOverColumnBorder(point)) {
        SetSizingCursor(Qt::SplitHCursor);
        SetMouseMode(MOUSE_OVER_COL_DIVIDE);
    } else if (Settings().allowRowResize && IsOverRowBorder(point)) {
        SetSizingCursor(Qt::SplitVCursor);
        SetMouseMode(MOUSE_OVER_ROW_DIVIDE);
    } else if (GetMouseMode() != MOUSE_NOTHING) {
        SetSizingCursor(Qt::ArrowCursor);
        SetMouseMode(MOUSE_NOTHING);
    }
}

void CGridCtrl::ShowSizingLine(const GridPoint& point)
{
    const QRect client = ClientRectInWidget();
    // Client pixels start at the client area's corner, while the line is placed in widget
    // coordinates, hence the offset.
    if (GetMouseMode() == MOUSE_SIZING_COL)
        m_SizingLine->setGeometry(client.left() + point.x, client.top(), 2, client.height());
    else
        m_SizingLine->setGeometry(client.left(), client.top() + point.y, client.width(), 2);
    m_SizingLine->show();
    m_SizingLine->raise();
}

// Finds the column whose right border was pressed and stores it in m_LeftClickDownCell, from which
// EndSizing later takes the column to resize.
void CGridCtrl::StartColumnSizing(const GridPoint& point)
{
    const int range = Settings().resizeCaptureRange;
    const int lastCol = GetColumnCount() - 1;
    GridRect visible;
    GetVisibleNonFixedCellRange(&visible);
    int col = m_LeftClickDownCell.col;
    // A last column narrower than the capture range, or hidden, can hardly be hit itself, so a
    // press near the right end of the visible cells picks it.
    if (GetColumnWidth(lastCol) < range && std::abs(point.x - visible.right) < range) {
        col = lastCol;
    } else {
        GridPoint origin;
        GetCellOrigin(m_LeftClickDownCell.row, col, origin);
        // Just right of a left edge means the border of the column before: with the edge at 120, a
        // range of 3 and a press at 121, column 3 becomes column 2.
        if (point.x - origin.x < range) {
            --col;
            // Hidden columns share that border. They are passed over unless resizing may bring
            // them back, in which case the nearest one is dragged open.
            while (!Settings().unhideColumnsByResize && col >= 0 && GetColumnWidth(col) == 0)
                --col;
        }
    }
    // Reached when only hidden columns lie to the left: there is nothing to size.
    if (col < 0) {
        SetMouseMode(MOUSE_NOTHING);
        return;
    }
    m_LeftClickDownCell.col = col;
    SetMouseMode(MOUSE_SIZING_COL);
    ShowSizingLine(point);
}

// Works as StartColumnSizing does, with the bottom border of a row: a press just below a top edge
// sizes the row above, past hidden ones.
void CGridCtrl::StartRowSizing(const GridPoint& point)
{
    const int range = Settings().resizeCaptureRange;
    const int lastRow = GetRowCount() - 1;
    GridRect visible;
    GetVisibleNonFixedCellRange(&visible);
    int row = m_LeftClickDownCell.row;
    if (GetRowHeight(lastRow) < range && std::abs(point.y - visible.bottom) < range) {
        row = lastRow;
    } else {
        GridPoint origin;
        GetCellOrigin(row, m_LeftClickDownCell.col, origin);
        if (point.y - origin.y < range) {
            --row;
            while (!Settings().unhideRowsByResize && row >= 0 && GetRowHeight(row) == 0)
                --row;
        }
    }
    if (row < 0) {
        SetMouseMode(MOUSE_NOTHING);
        return;
    }
    m_LeftClickDownCell.row = row;
    SetMouseMode(MOUSE_SIZING_ROW);
    ShowSizingLine(point);
}

// Chooses what the press begins, in this order: an edit of the focus cell, taking a selected cell
// out with Ctrl, a drag of selected cells, resizing at a border, and a new selection. The order
// matters, as each case shuts out the later ones.
void CGridCtrl::OnLButtonDown(const GridPoint& point, Qt::KeyboardModifiers modifiers)
{
    m_View->setFocus(Qt::MouseFocusReason);
    m_LeftClickDownPoint = point;
    m_DraggedColumn = -1;
    m_LMouseButtonDown = true;
    m_LeftClickDownCell = GetCellFromPt(point);
    const CCellID press = m_LeftClickDownCell;
    // The invalid cell stays in m_LeftClickDownCell, by which OnLButtonUp knows to ignore the
    // release as well.
    if (!IsValid(press))
        return;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Shift extends from the existing start, or from the focus cell if there is none; a plain
    // press starts anew.
    if (modifiers & Qt::ShiftModifier) {
        if (!IsValid(GetSelectionStart()))
            SetSelectionStart(GetFocusCell());
    } else {
        SetSelectionStart(press);
    }
    // Has to precede the focus changes below, since EndEditing looks for the editor in the focus
    // cell.
    EndEditing();
    const CGridCellBase* cell = GetCell(press.row, press.col);
    GridRect rect;
    const bool inText =
        cell && GetCellRect(press.row, press.col, rect) && Inside(cell->GetTextRect(rect), point);
    bool comboPressed = false;
    // The edit opens only on release, because a move with the button held turns the press into a
    // drag.
    if (press == GetFocusCell() && !ctrl && inText && IsCellEditable(press.row, press.col)) {
        SetMouseMode(MOUSE_PREPARE_EDIT);
        return;
    }
    if (IsCellSelected(press.row, press.col)) {
        SetFocusCell(press);
        if (ctrl) {
            if (Settings().listMode)
                SelectRows(press, true, false);
            else
                SelectCells(press, true, false);
            return;
        }
        // The selection is left alone so that it can be dragged as a whole; OnLButtonUp clears it
        // if no drag follows. Without drag and drop the press goes on to select afresh.
        if (Settings().enableDragAndDrop)
            SetMouseMode(MOUSE_PREPARE_DRAG);
    } else if (GetMouseMode() != MOUSE_OVER_ROW_DIVIDE && GetMouseMode() != MOUSE_OVER_COL_DIVIDE) {
        // Skipped over a border, so that resizing leaves the focus where it was. A fixed cell does
        // not get the focus from a press.
        SetFocusCell(IsCellFixed(press.row, press.col) ? CCellID() : press);
        comboPressed = dynamic_cast<const CGridCellCombo*>(cell) != nullptr;
    }
    // A press can come without a move before it, so the border is looked for here too.
    if (GetMouseMode() == MOUSE_NOTHING)
        UpdateHoverMode(point);
    if (GetMouseMode() == MOUSE_OVER_COL_DIVIDE) {
        StartColumnSizing(point);
    } else if (GetMouseMode() == MOUSE_OVER_ROW_DIVIDE) {
        StartRowSizing(point);
    } else if (GetMouseMode() != MOUSE_PREPARE_DRAG) {
        // Announced before the selection changes; the matching GVN_SELCHANGED follows on release.
        SendMessageToParent(press.row, press.col, GVN_SELCHANGING);
        KeepSelection(ctrl);
        if (press.row < GetFixedRowCount()) {
            OnFixedRowClick(press);
            // A press on a heading may become a column move, so the column selection just made is
            // dropped and the press waits as a drag.
            if (Settings().columnReorder && press.col >= GetFixedColumnCount()) {
                ResetSelectedRange();
                SetMouseMode(MOUSE_PREPARE_DRAG);
                m_DraggedColumn = press.col;
            }
        } else if (press.col < GetFixedColumnCount()) {
            OnFixedColumnClick(press);
        } else {
            SetMouseMode(Settings().listMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS);
            OnSelecting(press);
            // Only a selection begun in the cells scrolls by itself; the release stops the timer.
            m_AutoScrollTimer->start(Settings().autoScrollPeriodMs);
        }
    }
    m_LastMousePoint = point;
    // A combo cell opens its list on the press, as if released at once.
    if (comboPressed) {
        SetMouseMode(MOUSE_PREPARE_EDIT);
        OnLButtonUp(point);
    }
}

void CGridCtrl::OnFixedRowClick(const CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (Settings().headerSort) {
        // A new column sorts ascending and the same one turns the order round: column 3 pressed
        // three times gives ascending, descending, ascending.
        SortTextItems(cell.col, cell.col != GetSortColumn() || !GetSortAscending());
        Refresh();
    }
    if (Settings().fixedRowSelection) {
        // The mode is set before OnSelecting, so moves that follow go on selecting in the same
        // manner. Where fixed rows and columns cross, everything is selected.
        SetMouseMode(cell.col < GetFixedColumnCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL);
        OnSelecting(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(const CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (Settings().fixedColumnSelection) {
        // List mode plays no part here: a press in a fixed column selects rows either way.
        SetMouseMode(cell.row < GetFixedRowCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW);
        OnSelecting(cell);
    }
}

void CGridCtrl::OnMouseMove(const GridPoint& point)
{
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < ClientWidth() && point.y < ClientHeight();
    // Outside the client area only a drag in progress is followed; selecting there is left to
    // OnAutoScroll.
    if (!inside && GetMouseMode() != MOUSE_DRAGGING) {
        // The autoscroll steps go by where the pointer was last seen.
        m_LastMousePoint = point;
        return;
    }
    if (m_LMouseButtonDown && GetMouseMode() != MOUSE_NOTHING && IsValid(m_LeftClickDownCell)) {
        switch (GetMouseMode()) {
        case MOUSE_SELECT_COL:
        case MOUSE_SELECT_ROW:
        case MOUSE_SELECT_CELLS: {
            const CCellID cell = GetCellFromPt(point);
            // The focus follows the pointer, so moves within one cell change nothing and the
            // selection is updated once per cell entered.
            if (!IsValid(cell) || cell == GetFocusCell())
                break;
            OnSelecting(cell);
            // When selecting cells the focus stays out of the fixed ones; whole rows or columns
            // are selected along the headings, so there it may follow.
            if (GetMouseMode() != MOUSE_SELECT_CELLS || !IsCellFixed(cell.row, cell.col))
                SetFocusCell(cell);
            break;
        }
        case MOUSE_SIZING_ROW:
        case MOUSE_SIZING_COL:
            ShowSizingLine(point);
            break;
        case MOUSE_PREPARE_EDIT:
        case MOUSE_PREPARE_DRAG:
            // Any move turns a waiting press into a drag, also one that was about to edit.
            SetMouseMode(MOUSE_PREPARE_DRAG);
            OnBeginDrag();
            break;
        default:
            break;
        }
    } else {
        UpdateHoverMode(point);
        // No tip is shown over a border, where the pointer announces resizing.
        if (GetMouseMode() == MOUSE_NOTHING)
            UpdateTitleTip(point);
    }
    m_LastMousePoint = point;
}

void CGridCtrl::HideTitleTip()
{
    // The grid's own widgets still report while it is being destroyed.
    if (m_TitleTip)
        m_TitleTip->Hide();
}

void CGridCtrl::UpdateTitleTip(const GridPoint& point)
{
    const QPoint origin = ClientRectInWidget().topLeft();
    // While the pointer is within the tip, the tip stays as it is instead of being hidden and
    // built again.
    if (m_TitleTip->Holds(QPoint(point.x, point.y) + origin))
        return;
    m_TitleTip->Hide();
    const CCellID id = GetCellFromPt(point);
    const CGridCellBase* cell = GetCell(id.row, id.col);
    GridRect rect;
    if (!Settings().titleTips || m_RButtonDown || !cell || cell->GetTipText().empty() || cell->IsEditing() ||
        !GetCellRect(id.row, id.col, rect))
        return;
    // The text's room as the cell draws it: inside its margins (right and bottom outside).
    const int margin = cell->GetMargin();
    // The cell's edges are inclusive and this rectangle's right and bottom are not, hence the + 1:
    // a cell from 50 to 99 with a margin of 3 gives 53 to 97, which is 44 pixels.
    const GridRect text = cell->GetTipTextRect(
        {rect.left + margin, rect.top + margin, rect.right - margin + 1, rect.bottom - margin + 1});
    const GridFont* font = cell->GetFont();
    // A default colour is passed on as an invalid QColor, not as a real one.
    const auto colour = [](ColorRef value) {
        return value == CLR_DEFAULT ? QColor() : orbisk::ToQColor(value);
    };
    m_TitleTip->Show(QRect(text.left, text.top, text.Width(), text.Height()).translated(origin),
                     QString::fromStdString(cell->GetTipText()), 0,
                     QRect(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1).translated(origin),
                     font ? ToQFont(*font) : this->font(), colour(Settings().titleTipText),
                     colour(Settings().titleTipBackground));
}

void CGridCtrl::EndSizing(const GridPoint& point)
{
    m_SizingLine->hide();
    // A press and release at the same point is no resize; without this check a plain click on a
    // border would change the size by the few pixels between click and edge.
    if (point == m_LeftClickDownPoint || point == GridPoint{0, 0})
        return;
    GridPoint origin;
    GetCellOrigin(m_LeftClickDownCell.row, m_LeftClickDownCell.col, origin);
    if (GetMouseMode() == MOUSE_SIZING_COL) {
        const int minimum = Settings().allowColumnHide ? 0 : 1;
        // The new width is the distance from the column's left edge: an edge at 60 and a release
        // at 40 give -20, which becomes 0 or 1.
        SetColumnWidth(m_LeftClickDownCell.col, std::max(minimum, point.x - origin.x));
    } else {
        const int minimum = Settings().allowRowHide ? 0 : 1;
        SetRowHeight(m_LeftClickDownCell.row, std::max(minimum, point.y - origin.y));
    }
    // The new size can change whether the content fits, so the scroll bars are worked out again
    // before repainting.
    ResetScrollBars();
    Invalidate();
}

// Finishes what the mode says was begun. Each path ends in MOUSE_NOTHING with the normal cursor,
// which the next press or key relies on.
void CGridCtrl::OnLButtonUp(const GridPoint& point)
{
    m_LMouseButtonDown = false;
    m_AutoScrollTimer->stop();
    const CCellID focus = GetFocusCell();
    const CCellID press = m_LeftClickDownCell;
    const GridPoint inFocus = IsValid(focus) ? GetPointInCell(focus.row, focus.col, point) : GridPoint{};
    switch (GetMouseMode()) {
    case MOUSE_PREPARE_EDIT:
        // Cleared before the editor opens, as OnChar takes characters in no other mode.
        SetMouseMode(MOUSE_NOTHING);
        OnEditCell(focus.row, focus.col, inFocus, kClick);
        break;
    case MOUSE_PREPARE_DRAG:
        // A press that did not become a drag: a click that clears the selection.
        ClickFocusCell(inFocus);
        SendMessageToParent(press.row, press.col, NM_CLICK);
        SendMessageToParent(press.row, press.col, GVN_SELCHANGING);
        ResetSelectedRange();
        // Reads the focus again rather than using the copy from above, because the cell's click
        // and the owner's handler have run in between.
        SendMessageToParent(GetFocusCell().row, GetFocusCell().col, GVN_SELCHANGED);
        break;
    case MOUSE_SIZING_COL:
    case MOUSE_SIZING_ROW:
        EndSizing(point);
        break;
    default:
        // A press outside the cells was ignored; so is its release.
        if (IsValid(press)) {
            // This notice names the focus cell, while NM_CLICK names the pressed one; after a drag
            // over several cells the two differ.
            SendMessageToParent(focus.row, focus.col, GVN_SELCHANGED);
            ClickFocusCell(inFocus);
            SendMessageToParent(press.row, press.col, NM_CLICK);
        }
        break;
    }
    SetMouseMode(MOUSE_NOTHING);
    SetSizingCursor(Qt::ArrowCursor);
    if (IsValid(press))
        SendCommandToParent();
}

// Does nothing when no cell has the focus, as after a press on a heading.
void CGridCtrl::ClickFocusCell(const GridPoint& pointInCell)
{
    const CCellID focus = GetFocusCell();
    if (CGridCellBase* cell = GetCell(focus.row, focus.col))
        cell->OnClick(pointInCell);
}

void CGridCtrl::OnLButtonDblClk(const GridPoint& point)
{
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell))
        return;
    // Whether the pointer is on a border decides, as a move there would have
    // told; a press just before may have started sizing at the same place.
    if (GetMouseMode() == MOUSE_SIZING_COL || GetMouseMode() == MOUSE_SIZING_ROW)
        m_SizingLine->hide();
    UpdateHoverMode(point);
    const int range = Settings().resizeCaptureRange;
    GridPoint origin;
    GetCellOrigin(cell.row, cell.col, origin);
    if (GetMouseMode() == MOUSE_OVER_COL_DIVIDE) {
        // The same choice of side as in StartColumnSizing: one pixel right of column 3's left edge
        // fits column 2.
        int col = point.x - origin.x < range ? cell.col - 1 : cell.col;
        // Hidden columns are passed over, so the nearest visible one is fitted; the search stops
        // at column 0.
        while (col > 0 && GetColumnWidth(col) == 0)
            --col;
        // The column can be -1 when column 0 is so narrow that a point near its right edge is also
        // near its left.
        if (col >= 0)
            AutoSizeColumn(col, Settings().autoSizeStyle, true);
        Invalidate();
    } else if (GetMouseMode() == MOUSE_OVER_ROW_DIVIDE) {
        int row = point.y - origin.y < range ? cell.row - 1 : cell.row;
        while (row > 0 && GetRowHeight(row) == 0)
            --row;
        if (row >= 0)
            AutoSizeRow(row, true);
        Invalidate();
    } else if (GetMouseMode() == MOUSE_NOTHING) {
        const CGridCellBase* gridCell = GetCell(cell.row, cell.col);
        GridRect rect;
        const bool inText =
            gridCell && GetCellRect(cell.row, cell.col, rect) && Inside(gridCell->GetTextRect(rect), point);
        // Fixed cells are not edited this way, and a double click beside the text only notifies
        // the owner.
        if (!IsCellFixed(cell.row, cell.col) && inText &&
            (IsValid(m_LeftClickDownCell) || Settings().listMode))
            OnEditCell(cell.row, cell.col, GetPointInCell(cell.row, cell.col, point), kClick);
        SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
    }
}

void CGridCtrl::OnRButtonUp(const GridPoint& point)
{
    // Ended before the focus moves, while the editor can still be found through it.
    EndEditing();
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        SendMessageToParent(-1, -1, NM_RCLICK);
        return;
    }
    // The focus moves; the selection stays.
    SetFocusCell(CCellID());
    // A right click on a heading focuses the nearest cell that is not fixed: with one fixed row,
    // (0, 3) gives (1, 3), though the owner is told (0, 3).
    SetFocusCell(std::max(cell.row, GetFixedRowCount()), std::max(cell.col, GetFixedColumnCount()));
    SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

bool CGridCtrl::IsAutoScrolling() const
{
    return m_AutoScrollTimer->isActive();
}

// One step of scrolling while the button is held outside the cells. Each direction moves the focus
// by one cell, which scrolls the view, and then extends the selection to the cell at that edge.
// Rows and columns are handled apart, so a pointer beyond a corner scrolls both ways.
void CGridCtrl::OnAutoScroll()
{
    const GridPoint point = m_LastMousePoint;
    const int width = ClientWidth();
    const int height = ClientHeight();
    // Pulls the pointer back onto the client area so that it names a cell: in a width of 300, x =
    // 350 becomes 299. The inner max keeps the upper limit from falling below 0 when the area is
    // empty.
    const int x = std::clamp(point.x, 0, std::max(width - 1, 0));
    const int y = std::clamp(point.y, 0, std::max(height - 1, 0));
    if (point.y >= height) {
        // The mode is still the selecting one, so OnKeyDown moves only the focus and leaves the
        // selection to the next line.
        OnKeyDown(Qt::Key_Down, Qt::NoModifier);
        OnSelecting(GetCellFromPt(GridPoint{x, height - 1}));
    } else if (point.y < GetFixedRowHeight()) {
        OnKeyDown(Qt::Key_Up, Qt::NoModifier);
        // One pixel past the headings lies in the topmost scrolled row; the fixed row itself must
        // not be the target.
        OnSelecting(GetCellFromPt(GridPoint{x, GetFixedRowHeight() + 1}));
    }
    if (point.x >= width) {
        OnKeyDown(Qt::Key_Right, Qt::NoModifier);
        OnSelecting(GetCellFromPt(GridPoint{width - 1, y}));
    } else if (point.x < GetFixedColumnWidth()) {
        OnKeyDown(Qt::Key_Left, Qt::NoModifier);
        OnSelecting(GetCellFromPt(GridPoint{GetFixedColumnWidth() + 1, y}));
    }
}

} // namespace quenmark
