/*
 * Handles drags that start in the grid and drops onto it, covering cell text, rows of a virtual
 * grid and column headings. DragEvent converts Qt's events to client coordinates and passes them
 * to the enter, over, leave and drop handlers. These share m_DragCell, the current target, and
 * m_DraggedColumn, which selects the column path when it is not negative. OnDrop works from the
 * m_DragCell left by the last enter or over and ignores its own point, so one of those has to come
 * first.
 */
#include "quenmark/controls/grid_ctrl.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace quenmark {

namespace {

Qt::DropAction EffectOf(Qt::KeyboardModifiers modifiers)
{
    // Read anew at each event, so pressing or releasing Control during the drag switches between
    // copy and move.
    return modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
}

} // namespace

bool CGridCtrl::DragEvent(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Enter and move events derive from QDropEvent, so one cast serves all three types.
        auto& drop = *static_cast<QDropEvent*>(event);
        const GridPoint point = ClientPoint(widget, drop.position().toPoint());
        // OnBeginDrag creates its QDrag with this grid as the source, so equality means that the
        // drag began here.
        const bool internal = drop.source() == this;
        const QMimeData& data = *drop.mimeData();
        Qt::DropAction action = Qt::IgnoreAction;
        if (event->type() == QEvent::DragEnter)
            action = OnDragEnter(data, drop.modifiers(), point, internal);
        else if (event->type() == QEvent::DragMove)
            action = OnDragOver(data, drop.modifiers(), point, internal);
        else
            action = OnDrop(data, point, internal) ? EffectOf(drop.modifiers()) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            drop.ignore();
        } else {
            drop.setDropAction(action);
            // Plain accept() keeps the action just set; acceptProposedAction() would replace it
            // with the one proposed by the source.
            drop.accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave();
        return true;
    default:
        return false;
    }
}

void CGridCtrl::OnBeginDrag()
{
    // A heading can be dragged even when text drag and drop is off.
    if (!Settings().enableDragAndDrop && m_DraggedColumn < 0)
        return;
    auto data = std::make_unique<QMimeData>();
    // For a column the data stays empty, because m_DraggedColumn already says what is moving.
    if (m_DraggedColumn < 0) {
        const std::optional<std::string> text = CopyTextFromGrid();
        if (!text)
            return;
        data->setText(QString::fromStdString(*text));
    }
    const CCellRange range = GetSelectedCellRange();
    SendMessageToParent(range.minRow, range.minCol, GVN_BEGINDRAG);
    SetMouseMode(MOUSE_DRAGGING);
    m_LMouseButtonDown = false;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, hence the release from the unique_ptr.
    drag->setMimeData(data.release());
    // This blocks until the drop or cancel while events go on being delivered, so a drop on this
    // same grid runs OnDrop inside the call. m_DraggedColumn therefore has to stay set until then.
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction);
    if (result == Qt::MoveAction)
        ClearSelectedText();
    // The drag took the release with it.
    SetMouseMode(MOUSE_NOTHING);
    m_DraggedColumn = -1;
}

// Takes the highlight off the old cell before lighting the new one, so passing the current cell
// leaves it lit and passing an invalid one only clears.
void CGridCtrl::MoveDropHighlight(const CCellID& to)
{
    if (IsValid(m_DragCell))
        SetItemState(m_DragCell.row, m_DragCell.col,
                     GetItemState(m_DragCell.row, m_DragCell.col) & ~GVIS_DROPHILITED);
    m_DragCell = to;
    if (IsValid(to))
        SetItemState(to.row, to.col, GetItemState(to.row, to.col) | GVIS_DROPHILITED);
}

Qt::DropAction CGridCtrl::OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers modifiers,
                                      const GridPoint& point, bool internal)
{
    const bool columnDrag = m_DraggedColumn >= 0;
    m_DragCell = GetCellFromPt(point, columnDrag);
    if (columnDrag) {
        // Only a heading above a scrolling column is lit: with one fixed row and one fixed column,
        // (0, 3) qualifies but (0, 0) and (1, 3) do not.
        if (m_DragCell.row < GetFixedRowCount() && m_DragCell.col >= GetFixedColumnCount())
            MoveDropHighlight(m_DragCell);
        // Accepted even off a heading, because Qt sends move events only after an accepted enter;
        // OnDragOver then judges the target.
        return EffectOf(modifiers);
    }
    // Rows move only in a grid that asks its owner for its cells: one that
    // stores them has no row order to change.
    const bool rowMove = internal && Settings().dragMovesRows;
    if (!Settings().enableDragAndDrop || (rowMove && !GetVirtualMode()) || !data.hasText() ||
        !IsValid(m_DragCell) || !IsCellEditable(m_DragCell.row, m_DragCell.col)) {
        // A refused enter leaves no target behind for a later drop to use.
        m_DragCell = CCellID();
        return Qt::IgnoreAction;
    }
    MoveDropHighlight(m_DragCell);
    return EffectOf(modifiers);
}

Qt::DropAction CGridCtrl::OnDragOver(const QMimeData& data, Qt::KeyboardModifiers modifiers,
                                     const GridPoint& point, bool internal)
{
    const bool columnDrag = m_DraggedColumn >= 0;
    if (!columnDrag && !Settings().enableDragAndDrop)
        return Qt::IgnoreAction;
    bool target = false;
    const CCellID cell = GetCellFromPt(point, columnDrag);
    if (columnDrag) {
        target = cell.col >= GetFixedColumnCount() && cell.row >= 0 && cell.row < GetFixedRowCount();
    } else if (internal && Settings().dragMovesRows) {
        // A row is moved rather than written to, so the cell under the pointer need not be
        // editable here.
        target = GetVirtualMode() && IsValid(cell);
    } else {
        if (!Settings().editable || !data.hasText())
            return Qt::IgnoreAction;
        if (IsValid(cell) && !IsCellEditable(cell.row, cell.col))
            return Qt::IgnoreAction;
        target = IsValid(cell);
    }
    if (!target) {
        // The highlight has to go while m_DragCell still names the lit cell; the reset afterwards
        // keeps a drop from acting on it.
        OnDragLeave();
        m_DragCell = CCellID();
        return Qt::IgnoreAction;
    }
    // Moves arrive repeatedly within one cell, and the state is touched only when the cell
    // changes.
    if (cell != m_DragCell)
        MoveDropHighlight(cell);
    return EffectOf(modifiers);
}

void CGridCtrl::OnDragLeave()
{
    // m_DragCell is kept, because OnDrop calls this to remove the highlight and then still reads
    // the cell as its target.
    if (IsValid(m_DragCell))
        SetItemState(m_DragCell.row, m_DragCell.col,
                     GetItemState(m_DragCell.row, m_DragCell.col) & ~GVIS_DROPHILITED);
}

bool CGridCtrl::OnDrop(const QMimeData& data, const GridPoint& /*point*/, bool internal)
{
    SetMouseMode(MOUSE_NOTHING);
    const bool columnDrag = m_DraggedColumn >= 0;
    if (!columnDrag) {
        if (!Settings().enableDragAndDrop)
            return false;
        if (internal && Settings().dragMovesRows) {
            OnDragLeave();
            // The row pressed to start the drag lands just after the one dropped on.
            if (!IsValid(m_DragCell) || !MoveVirtualRow(m_LeftClickDownCell.row, m_DragCell.row))
                return false;
            Invalidate();
            return true;
        }
        if (!IsCellEditable(m_DragCell.row, m_DragCell.col))
            return false;
    }
    OnDragLeave();
    if (columnDrag) {
        // A heading dropped on itself, below the headings or on a fixed column moves nothing.
        if (m_DragCell.col == m_DraggedColumn || m_DragCell.row < 0 || m_DragCell.row >= GetFixedRowCount() ||
            m_DragCell.col < GetFixedColumnCount())
            return false;
        MoveColumn(m_DraggedColumn, m_DragCell.col);
        m_DraggedColumn = -1;
        Invalidate();
        return true;
    }
    return IsValid(m_DragCell) &&
           PasteTextToGrid(m_DragCell.row, m_DragCell.col, data.text().toStdString(), false);
}

} // namespace quenmark
