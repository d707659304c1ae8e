/*
 * Receives the events of the view and its child widgets before they do, turns them into the grid's
 * key, mouse and drag calls, and keeps the view's selection equal to the grid's. A handled event
 * returns true and stops there, so the view does not also act on it. Selection travels both ways:
 * SyncViewSelection writes the grid's cells to the view and TakeViewSelection writes the view's
 * changes to the cells. Both set and test m_SyncingSelection, so neither sets off the other.
 */
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/grid_table_model.h"
#include "quenmark/controls/title_tip.h"

#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>

namespace quenmark {

namespace {

// The character a key types as the grid's editors take it: Backspace 8,
// Enter 13, printable characters as themselves; 0 for none.
int TypedCharacter(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    const QString text = event.text();
    // Control characters type nothing: a key combination whose text is code 3, for instance, falls
    // below 32. Only the first UTF-16 unit of the text counts.
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return 0;
    return text.at(0).unicode();
}

// The clipboard keys the grid takes before any shortcut of its window.
bool IsGridShortcut(const QKeyEvent& event)
{
    // The keypad flag is dropped so that Insert on the numeric keypad matches too. The remaining
    // modifiers are compared exactly, so Ctrl+Shift+C is not taken.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier)
        return event.key() == Qt::Key_A || event.key() == Qt::Key_C || event.key() == Qt::Key_V ||
               event.key() == Qt::Key_X || event.key() == Qt::Key_Insert;
    return modifiers == Qt::ShiftModifier && event.key() == Qt::Key_Insert;
}

// Keys that move the focus: without a focus cell they do nothing, rather
// than moving the view's own current index.
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

GridPoint CGridCtrl::ClientPoint(const QWidget* widget, const QPoint& position) const
{
    // Going through the grid widget gives the viewport and the headers one common coordinate
    // system. If the client area starts at (1, 1), a position that maps to (51, 31) becomes (50,
    // 30).
    const QPoint point = widget->mapTo(this, position) - ClientRectInWidget().topLeft();
    return GridPoint{point.x(), point.y()};
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is not consumed; it goes on to the viewport after the column is fitted.
    if (watched == m_Cells && event->type() == QEvent::Resize)
        FitLastColumn();
    if (watched == m_View) {
        if (event->type() == QEvent::ShortcutOverride && IsGridShortcut(*static_cast<QKeyEvent*>(event))) {
            // Accepting the override makes Qt send the key as an ordinary KeyPress, which then
            // reaches OnKeyDown below, instead of triggering a shortcut of the window.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            HideTitleTip();
            const auto& key = *static_cast<QKeyEvent*>(event);
            // OnKeyDown has first call on the key. A navigation key ends here even if it was
            // declined, and only what remains is tried as typed text.
            if (OnKeyDown(key.key(), key.modifiers()) || IsNavigationKey(key.key()))
                return true;
            if (const int character = TypedCharacter(key)) {
                OnChar(character, key.modifiers());
                return true;
            }
        }
        if (event->type() == QEvent::FocusIn)
            UpdateEditActions();
        // A window that takes the focus mid-drag ends the autoscroll.
        if (event->type() == QEvent::FocusOut && IsAutoScrolling()) {
            m_AutoScrollTimer->stop();
            // The button may be released over another window, so the grid stops counting it as
            // held.
            m_LMouseButtonDown = false;
            SetMouseMode(MOUSE_NOTHING);
        }
        return QWidget::eventFilter(watched, event);
    }
    // DragEvent sees only what MouseEvent declined, and the two handle different event types.
    if (MouseEvent(watched, event) || DragEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool CGridCtrl::MouseEvent(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::Leave:
        // Leaving for the tip itself is not leaving the cell.
        if (m_TitleTip && !m_TitleTip->Holds(mapFromGlobal(QCursor::pos())))
            HideTitleTip();
        // The view still needs the leave event for its own state, so it is not consumed.
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    const GridPoint point = ClientPoint(widget, mouse.position().toPoint());
    // A move event reports no button, so moving the mouse leaves the flag as it was.
    if (mouse.button() == Qt::RightButton)
        m_RButtonDown = event->type() == QEvent::MouseButtonPress;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse.button() == Qt::LeftButton)
            OnLButtonDown(point, mouse.modifiers());
        break;
    case QEvent::MouseButtonRelease:
        if (mouse.button() == Qt::LeftButton)
            OnLButtonUp(point);
        else if (mouse.button() == Qt::RightButton)
            OnRButtonUp(point);
        break;
    case QEvent::MouseButtonDblClick:
        if (mouse.button() == Qt::LeftButton)
            OnLButtonDblClk(point);
        break;
    default:
        OnMouseMove(point);
        break;
    }
    // Mouse events are consumed even when no handler ran, for example on a middle click, so that
    // the view does not start a selection of its own.
    return true;
}

// ---- the view's selection follows the grid's -------------------------------------

void CGridCtrl::SelectionChanged()
{
    SyncViewSelection();
    UpdateEditActions();
}

void CGridCtrl::SyncViewSelection()
{
    if (m_SyncingSelection)
        return;
    // Changing the view's selection makes it report back, and the flag turns that report away in
    // TakeViewSelection. The rollback restores it on leaving the scope.
    const QScopedValueRollback syncing(m_SyncingSelection, true);
    QItemSelection selection;
    const int rowOffset = m_Model->RowOffset();
    const int colOffset = m_Model->ColumnOffset();
    const auto indexOf = [&](const CCellID& cell) {
        // With both offsets at 1, cell (2, 1) is index (1, 0). A fixed cell gives a negative
        // position, hence an invalid index, and is skipped below.
        return m_Model->index(cell.row - rowOffset, cell.col - colOffset);
    };
    // The map runs column by column, row by row: one range per run of rows.
    QModelIndex first;
    // first and last bound the run being built. Selected rows 1, 2 and 4 of one column give two
    // ranges, 1 to 2 and 4 alone; a fully selected column gives just one, however long it is.
    QModelIndex last;
    for (const auto& [key, cell] : GetSelectedCellMap()) {
        const QModelIndex index = indexOf(cell);
        if (!index.isValid())
            continue;
        if (last.isValid() && index.column() == last.column() && index.row() == last.row() + 1) {
            last = index;
            continue;
        }
        if (first.isValid())
            selection.select(first, last);
        first = last = index;
    }
    // The last run is still open when the loop ends. With no cell selected there is none, and the
    // empty selection clears the view.
    if (first.isValid())
        selection.select(first, last);
    QItemSelectionModel* model = m_View->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current index without touching the selection just made. Without a valid
    // focus cell the index is invalid and the view has no current one.
    model->setCurrentIndex(indexOf(GetFocusCell()), QItemSelectionModel::NoUpdate);
}

void CGridCtrl::TakeViewSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A selection made through the view (by an owner) becomes the grid's.
    if (m_SyncingSelection)
        return;
    // While cells are changed one by one, a call to SyncViewSelection returns at once; otherwise
    // it could overwrite the view's selection with a half-copied one.
    const QScopedValueRollback syncing(m_SyncingSelection, true);
    const auto apply = [this](const QItemSelection& indexes, bool select) {
        for (const QModelIndex& index : indexes.indexes()) {
            const CCellID cell = GridCellOf(index);
            // Only the selected bit changes, so flags such as read-only survive.
            const uint32_t state = GetItemState(cell.row, cell.col);
            SetItemState(cell.row, cell.col, select ? state | GVIS_SELECTED : state & ~GVIS_SELECTED);
        }
    };
    // Deselecting goes first, so a cell named in both lists would end up selected.
    apply(deselected, false);
    apply(selected, true);
    // The view already holds this selection, so only the actions need refreshing.
    UpdateEditActions();
}

} // namespace quenmark
