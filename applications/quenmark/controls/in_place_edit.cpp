/*
 * Runs a line editor over one cell, from the key that opens it to a single end record. The
 * constructor places and fills the editor and applies the first key; later keys go to QLineEdit or
 * to Leave. Leave notes the key and then gives the focus to the grid's view, in that order,
 * because the focus loss can reach EndEdit at once and the record is built from m_LastKey. EndEdit
 * is reached by several ways, and m_Ended lets only the first one report.
 */
#include "quenmark/controls/in_place_edit.h"

#include "quenmark/controls/grid_ctrl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTableView>

#include <optional>

namespace quenmark {

namespace {

constexpr int kClick = 1;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kSpace = 32;

} // namespace

std::optional<int> NavigationCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    // Home and End land here, so in the line editor they move the caret instead of ending the
    // edit.
    default:
        return std::nullopt;
    }
}

void ApplyFirstKey(QLineEdit& edit, int firstKey, FirstKeySelects selects)
{
    // With NavigationOnly a Space fails this test and reaches the last branch, where it replaces
    // the text with a blank.
    const bool selecting = (firstKey >= 33 && firstKey <= 40) ||
                           (selects == FirstKeySelects::NavigationTabAndSpace &&
                            (firstKey == kTab || firstKey == kSpace));
    if (firstKey == kClick || firstKey == kEnter) {
        edit.end(false);
    } else if (firstKey == kBackspace) {
        edit.end(false);
        edit.backspace();
    } else if (selecting) {
        edit.selectAll();
    } else {
        // The insertion replaces the selection: '7' typed over "12.5" leaves "7".
        edit.selectAll();
        edit.insert(QString(QChar(firstKey)));
    }
}

CInPlaceEdit::CInPlaceEdit(CGridCtrl& grid, const QRect& rect, Qt::Alignment alignment, int row, int col,
                           const QString& initialText, int firstKey)
    : QLineEdit(&grid), m_Grid(grid), m_Row(row), m_Col(col), m_InitialText(initialText),
      m_ExitOnArrows(firstKey != kClick)
{
    // The close in EndEdit also deletes the editor, so a pointer to it must not be kept beyond the
    // edit.
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(rect);
    setAlignment(alignment | Qt::AlignVCenter);
    if (const GridFont* font = grid.GetDefaultCell(false, false).GetFont())
        setFont(ToQFont(*font));
    setText(initialText);
    show();
    setFocus(Qt::OtherFocusReason);
    // Comes after setText, since the first key works on the text already there.
    ApplyFirstKey(*this, firstKey, FirstKeySelects::NavigationTabAndSpace);
}

void CInPlaceEdit::SendKey(int key)
{
    insert(QString(QChar(key)));
    Grow();
}

bool CInPlaceEdit::event(QEvent* event)
{
    // The editor wants every key, Tab included.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Caught here because QWidget's event handling would use Tab to move the focus before
        // keyPressEvent saw it. Shift+Tab arrives as Backtab and reports 9 as well.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            Leave(kTab);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<int> code = NavigationCode(event->key())) {
        if (m_ExitOnArrows || (event->modifiers() & Qt::ControlModifier)) {
            Leave(*code);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        // Must come before Leave, which reads the text into the end record.
        setText(m_InitialText);
        Leave(kEscape);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Leave(kEnter);
        return;
    default:
        QLineEdit::keyPressEvent(event);
        if (!event->text().isEmpty())
            Grow();
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    EndEdit();
}

void CInPlaceEdit::Leave(int key)
{
    m_LastKey = key;
    m_Grid.View()->setFocus(Qt::OtherFocusReason);
    // Without a window to take the focus (the grid hidden), end here.
    EndEdit();
}

void CInPlaceEdit::Grow()
{
    const int wanted = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
    if (wanted <= width())
        return;
    const int limit = m_Grid.ClientRectInWidget().right() + 1;
    QRect rect = geometry();
    // QRect's right is left + width - 1, hence the 1 added above and taken off here. With left 80,
    // 100 wanted and a limit of 400, right becomes 179 and the width 100.
    rect.setRight(std::min(rect.left() + wanted, limit) - 1);
    if (rect.width() > width())
        setGeometry(rect);
}

void CInPlaceEdit::EndEdit()
{
    // The focus loss that closing causes must not report a second time.
    if (m_Ended)
        return;
    // Set before hide, which can take the focus away and call this method again through
    // focusOutEvent.
    m_Ended = true;
    GridDispInfo info;
    info.code = GVN_ENDLABELEDIT;
    info.row = m_Row;
    info.col = m_Col;
    info.mask = GVIF_TEXT | GVIF_PARAM;
    info.param = m_LastKey;
    info.text = text().toStdString();
    hide();
    m_Grid.OnEndInPlaceEdit(info);
    close();
}

} // namespace quenmark
