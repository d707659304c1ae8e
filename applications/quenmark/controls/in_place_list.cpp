#include "quenmark/controls/in_place_list.h"

#include "quenmark/controls/combo_edit.h"
#include "quenmark/controls/core/grid_cell_combo.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/in_place_edit.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTableView>

namespace quenmark {

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kListLines = 4;

} // namespace

CInPlaceList::CInPlaceList(CGridCtrl& grid, const QRect& rect, uint32_t style, int row, int col,
                           const std::vector<std::string>& options, const QString& initialText, int firstKey)
    : QComboBox(&grid), m_Grid(grid), m_Row(row), m_Col(col), m_InitialText(initialText)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(rect);
    setMaxVisibleItems(kListLines);
    if (style != CBS_DROPDOWNLIST) {
        m_Edit = new CComboEdit(this);
        setLineEdit(m_Edit);
        // The text stays as typed; it is not added to the options.
        setInsertPolicy(QComboBox::NoInsert);
    }
    for (const std::string& option : options)
        addItem(QString::fromStdString(option));
    if (const GridFont* font = grid.GetDefaultCell(false, false).GetFont())
        setFont(ToQFont(*font));
    m_InitialIndex = findText(initialText, Qt::MatchStartsWith);
    setCurrentIndex(m_InitialIndex);
    if (m_Edit)
        setEditText(initialText);
    // A list without a text part ends with the choice, even of the option shown.
    if (!m_Edit)
        connect(this, &QComboBox::activated, this, [this] { Leave(0); });
    show();
    setFocus(Qt::OtherFocusReason);
    if (m_Edit)
        m_Edit->Start(firstKey);
    showPopup();
}

int CInPlaceList::GetCorrectDropWidth() const
{
    std::vector<std::string> options;
    for (int i = 0; i < count(); ++i)
        options.push_back(itemText(i).toStdString());
    const GridScreenMetrics metrics;
    const GridFont listFont = ToGridFont(view()->font());
    return ComboDropWidth(options, listFont, metrics, m_Grid.SystemMetrics().vScrollWidth);
}

void CInPlaceList::showPopup()
{
    view()->setMinimumWidth(GetCorrectDropWidth());
    QComboBox::showPopup();
}

void CInPlaceList::SendKey(int key)
{
    if (m_Edit)
        m_Edit->insert(QString(QChar(key)));
}

bool CInPlaceList::event(QEvent* event)
{
    // The list wants every key, Tab included.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            Leave(kTab);
            return true;
        }
    }
    return QComboBox::event(event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<int> code = NavigationCode(event->key());
        code && (event->modifiers() & Qt::ControlModifier)) {
        Leave(*code);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        setCurrentIndex(m_InitialIndex);
        if (m_Edit)
            setEditText(m_InitialText);
        Leave(kEscape);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Leave(kEnter);
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list moves the focus to it; that does not end the edit.
    if (event->reason() != Qt::PopupFocusReason && !view()->window()->isVisible())
        EndEdit();
}

void CInPlaceList::Leave(int key)
{
    m_LastKey = key;
    m_Grid.View()->setFocus(Qt::OtherFocusReason);
    // Without a window to take the focus (the grid hidden), end here.
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    // The focus loss that closing causes must not end the edit a second time.
    if (m_Ended)
        return;
    m_Ended = true;
    m_StoredSelection = currentIndex();
    GridDispInfo info;
    info.code = GVN_ENDLABELEDIT;
    info.row = m_Row;
    info.col = m_Col;
    info.mask = GVIF_TEXT | GVIF_PARAM;
    info.param = m_LastKey;
    // A list without a text part and without a choice keeps the cell's text
    // rather than emptying it.
    info.text = (!m_Edit && currentIndex() < 0 ? m_InitialText : currentText()).toStdString();
    hidePopup();
    hide();
    m_Grid.OnEndInPlaceEdit(info);
    close();
}

} // namespace quenmark
