/*
 * Turns keys and typed characters into focus moves, selections, clipboard actions and cell edits.
 * OnKeyDown works out a target cell, lets SelectAfterKey update the selection when no mouse action
 * is under way, then moves the focus and scrolls the target into view. OnChar and F2 go through
 * OnEditCell, which opens the cell's editor unless the cell or the owner forbids it. When an
 * editor ends with a moving key, OnEndInPlaceEdit stores the text, replays the key through
 * OnKeyDown and edits the cell it leads to.
 */
#include "quenmark/controls/core/grid_navigation.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <optional>

namespace quenmark {

namespace {

constexpr int kClick = 1; // the key code of an edit started by F2 or the mouse
constexpr int kTab = 9;

// The key an editor reports by its platform code, when the grid moves on with it.
std::optional<int> MoveKeyOf(intptr_t code)
{
    switch (code) {
    case kTab:
        return Qt::Key_Tab;
    case 33:
        return Qt::Key_PageUp;
    case 34:
        return Qt::Key_PageDown;
    case 35:
        return Qt::Key_End;
    case 36:
        return Qt::Key_Home;
    case 37:
        return Qt::Key_Left;
    case 38:
        return Qt::Key_Up;
    case 39:
        return Qt::Key_Right;
    case 40:
        return Qt::Key_Down;
    default:
        // With any other code the edit simply ends and the focus stays.
        return std::nullopt;
    }
}

} // namespace

// Returns true when the key was used, even if nothing moved, and false to leave it to the caller.
// Without a valid focus cell no key is handled, not even select all.
bool CGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const CCellID focus = GetFocusCell();
    if (!IsValid(focus))
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Insert:
        case Qt::Key_C:
            OnEditCopy();
            return true;
        case Qt::Key_A:
            OnEditSelectAll();
            return true;
        case Qt::Key_V:
            OnEditPaste();
            return true;
        case Qt::Key_X:
            OnEditCut();
            return true;
        case Qt::Key_Plus:
            if (modifiers & Qt::KeypadModifier) {
                AutoSizeColumns(0);
                Invalidate();
                return true;
            }
            // Ctrl keys without a meaning of their own go on to the switch below; that is how
            // Ctrl+Home and Ctrl+End get there.
            break;
        default:
            break;
        }
    }
    if (shift && !ctrl && key == Qt::Key_Insert) {
        OnEditPaste();
        return true;
    }
    const int lastRow = GetRowCount() - 1;
    const int firstRow = GetFixedRowCount();
    QScrollBar* vertical = m_View->verticalScrollBar();
    QScrollBar* horizontal = m_View->horizontalScrollBar();
    CCellID target = focus;
    bool tab = false;
    switch (key) {
    case Qt::Key_Delete:
        ClearSelectedText();
        return true;
    case Qt::Key_Down:
        target = CellBelow(*this, focus);
        break;
    case Qt::Key_Up:
        target = CellAbove(*this, focus);
        break;
    case Qt::Key_Right:
        target = CellRight(*this, focus);
        break;
    case Qt::Key_Left:
        target = CellLeft(*this, focus);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!Settings().handleTabKey)
            return false;
        if (Settings().tabMovesToNextControl) {
            focusNextPrevChild(key == Qt::Key_Tab && !shift);
            return true;
        }
        tab = true;
        // Going back can arrive as Backtab or as Tab with Shift, so both are treated alike.
        target = key == Qt::Key_Tab && !shift ? CellAfterTab(*this, focus) : CellBeforeTab(*this, focus);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int top = GetTopleftNonFixedCell().row;
        const bool down = key == Qt::Key_PageDown;
        vertical->triggerAction(down ? QScrollBar::SliderPageStepAdd : QScrollBar::SliderPageStepSub);
        // Scrolls first and then moves the focus by the rows the view really went: if the top goes
        // from 1 to 14, a focus on row 3 goes to 16. When nothing could scroll, the focus jumps to
        // the last or first row instead.
        const int moved = GetTopleftNonFixedCell().row - top;
        if (moved == 0)
            target.row = down ? lastRow : firstRow;
        else
            target.row = std::clamp(focus.row + moved, firstRow, lastRow);
        break;
    }
    case Qt::Key_Home:
        horizontal->setValue(horizontal->minimum());
        if (ctrl)
            vertical->setValue(vertical->minimum());
        target = HomeCell(*this, focus, ctrl);
        break;
    case Qt::Key_End:
        horizontal->setValue(horizontal->maximum());
        if (ctrl)
            vertical->setValue(vertical->maximum());
        target = EndCell(*this, focus, ctrl);
        break;
    case Qt::Key_F2:
        OnEditCell(focus.row, focus.col, GridPoint{-1, -1}, kClick);
        return true;
    default:
        return false;
    }
    // Already there, as with Up in the first row: the key counts as used, but the owner gets no
    // selection notices.
    if (target == focus)
        return true;
    // During a mouse selection only the focus moves here; OnAutoScroll relies on this and extends
    // the selection itself.
    if (GetMouseMode() == MOUSE_NOTHING)
        SelectAfterKey(target, shift, tab);
    SetFocusCell(target);
    if (!IsCellVisible(target.row, target.col) && tab && target.row != focus.row) {
        // A Tab into the next row starts it from the left; Shift+Tab from the right.
        horizontal->setValue(target.row > focus.row ? horizontal->minimum() : horizontal->maximum());
    }
    EnsureVisible(target.row, target.col);
    return true;
}

void CGridCtrl::SelectAfterKey(const CCellID& target, bool shift, bool tab)
{
    // A plain key selects the target alone; Shift extends from the selection start.
    KeepSelection(false);
    SetMouseMode(Settings().listMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS);
    // Tab moves the start too, even with Shift held, so Shift+Tab goes back without extending a
    // block.
    if (!shift || tab)
        SetSelectionStart(target);
    SendMessageToParent(target.row, target.col, GVN_SELCHANGING);
    OnSelecting(target);
    SendMessageToParent(target.row, target.col, GVN_SELCHANGED);
    // Must be reset, because OnKeyDown selects only in this mode and OnChar ignores characters in
    // any other.
    SetMouseMode(MOUSE_NOTHING);
}

void CGridCtrl::OnChar(int character, Qt::KeyboardModifiers modifiers)
{
    // Escape (27) and Tab also arrive as characters, but must not open an editor with themselves
    // as the first text.
    if (modifiers & Qt::ControlModifier || GetMouseMode() != MOUSE_NOTHING || character == 27 ||
        character == kTab)
        return;
    const CCellID focus = GetFocusCell();
    OnEditCell(focus.row, focus.col, GridPoint{-1, -1}, character);
}

// Returns false when the cell is missing, not editable or cannot be shown, or when the owner
// refuses. The code in `character` tells the editor how it was opened: kClick, a typed character
// or the key that ended the previous edit.
bool CGridCtrl::OnEditCell(int row, int col, const GridPoint& /*point*/, int character)
{
    HideTitleTip();
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || !IsCellEditable(row, col))
        return false;
    // Scrolling comes before GetCellRect, since the editor is placed at the rectangle measured
    // afterwards.
    EnsureVisible(row, col);
    GridRect rect;
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, rect))
        return false;
    // Asked last, so the owner hears only of edits that passed all the checks above.
    if (SendMessageToParent(row, col, GVN_BEGINLABELEDIT) < 0)
        return false;
    return cell->Edit(row, col, rect, character);
}

// Reaches only the focus cell's editor, so it has to be called before the focus moves away.
void CGridCtrl::EndEditing()
{
    const CCellID focus = GetFocusCell();
    if (CGridCellBase* cell = GetCell(focus.row, focus.col))
        cell->EndEdit();
}

void CGridCtrl::OnEndInPlaceEdit(const GridDispInfo& info)
{
    // The base class has to take the text first, because the steps below move the focus and may
    // open another editor.
    GridModel::OnEndInPlaceEdit(info);
    const std::optional<int> key = MoveKeyOf(info.param);
    if (!key)
        return;
    // The report carries no modifiers, so the ones held now are used; Shift with Tab then goes
    // backwards.
    OnKeyDown(*key, QApplication::keyboardModifiers());
    const CCellID focus = GetFocusCell();
    // Edits whatever cell has the focus now; if the key could not move it, as with Down in the
    // last row, that is the same cell again.
    OnEditCell(focus.row, focus.col, GridPoint{-1, -1}, static_cast<int>(info.param));
}

} // namespace quenmark
