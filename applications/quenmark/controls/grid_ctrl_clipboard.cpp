/*
 * Connects the cut, copy, paste and select-all actions to the clipboard and to the grid's cells.
 * Whether started from an action or by a direct call, each operation runs through its OnEdit
 * method, which checks again whether it may proceed where it would change cells. UpdateEditActions
 * only reads the selection, focus cell and clipboard, so it has to run again whenever one of them
 * changes.
 */
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/in_place_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace quenmark {

void CGridCtrl::InitEditActions()
{
    m_CutAction = new QAction(tr("Cu&t"), this);
    m_CopyAction = new QAction(tr("&Copy"), this);
    m_PasteAction = new QAction(tr("&Paste"), this);
    m_SelectAllAction = new QAction(tr("Select &All"), this);
    connect(m_CutAction, &QAction::triggered, this, [this] { OnEditCut(); });
    connect(m_CopyAction, &QAction::triggered, this, [this] { OnEditCopy(); });
    connect(m_PasteAction, &QAction::triggered, this, [this] { OnEditPaste(); });
    connect(m_SelectAllAction, &QAction::triggered, this, [this] { OnEditSelectAll(); });
    // Another program can fill or empty the clipboard at any moment, so Paste is re-evaluated on
    // its signal too.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CGridCtrl::UpdateEditActions);
    UpdateEditActions();
}

void CGridCtrl::UpdateEditActions()
{
    // The four actions are created together, so a null copy action means InitEditActions has not
    // run yet.
    if (!m_CopyAction)
        return;
    const bool selected = GetSelectedCount() > 0;
    const bool editable = Settings().editable;
    const CCellID focus = GetFocusCell();
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    m_CopyAction->setEnabled(selected);
    m_CutAction->setEnabled(editable && selected);
    m_PasteAction->setEnabled(IsValid(focus) && IsCellEditable(focus.row, focus.col) && clipboard &&
                              clipboard->hasText());
    m_SelectAllAction->setEnabled(Settings().enableSelection);
}

void CGridCtrl::OnEditCopy()
{
    // With no text to copy, the clipboard keeps what it held.
    if (const std::optional<std::string> text = CopyTextFromGrid())
        QApplication::clipboard()->setText(QString::fromStdString(*text));
}

void CGridCtrl::OnEditCut()
{
    if (!Settings().editable)
        return;
    // Copying comes first because clearing empties the cells the text is read from.
    OnEditCopy();
    ClearSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (!Settings().editable)
        return;
    const CCellRange selected = GetSelectedCellRange();
    // A selection from (2, 2) to (3, 3) pastes at (2, 2), wherever the focus is.
    CCellID target = IsValid(selected) ? CCellID(selected.minRow, selected.minCol) : GetFocusCell();
    if (!IsValid(target))
        target = GetTopleftNonFixedCell();
    if (!IsValid(target))
        return;
    // An open editor takes the text itself.
    if (const CGridCellBase* cell = GetCell(target.row, target.col); cell && cell->IsEditing()) {
        if (auto* editor = dynamic_cast<CInPlaceEdit*>(cell->GetEditWnd())) {
            editor->paste();
            return;
        }
    }
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && data->hasText())
        PasteTextToGrid(target.row, target.col, data->text().toStdString(), true);
}

void CGridCtrl::OnEditSelectAll()
{
    const CCellID focus = GetFocusCell();
    SendMessageToParent(focus.row, focus.col, GVN_SELCHANGING);
    SelectAllCells();
    SendMessageToParent(focus.row, focus.col, GVN_SELCHANGED);
}

} // namespace quenmark
