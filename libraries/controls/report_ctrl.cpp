/*
 * Shows a ReportListModel in a QTableView and sends the user's input back to it. The list model
 * owns the truth: clicks, keys, selection and typed text are passed to it, and its change notices
 * come back through OnModelChanged, which refreshes just the affected parts of the view.
 * ReportItemModel is a thin adapter that reads texts, colours and check marks from the list on
 * demand. Selection flows both ways, so a flag stops the view's own signals while the list's
 * selection is being shown. The control detaches its callbacks on destruction, since the list may
 * live longer.
 */
#include "controls/report_ctrl.h"

#include "controls/veltrane_header_ctrl.h"
#include "orbisk-qt/image_painter.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

namespace controls {

// The list model as the table sees it.
class ReportItemModel final : public QAbstractTableModel
{
public:
    // Keeps a reference only, so the list must outlive this adapter.
    ReportItemModel(ReportListModel& list, QObject* parent) : QAbstractTableModel(parent), m_List(list) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table's cells have no children, so a valid parent has to report none.
        return parent.isValid() ? 0 : m_List.GetRowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_List.GetColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        const int column = index.column();
        const bool selected = (m_List.GetRowState(row) & kRowSelected) != 0;
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(m_List.GetCellText(row, column));
        case Qt::BackgroundRole:
            // Selected rows get their colours here, as plain cell colours; ReportDelegate removes
            // the style's own highlight so that these show.
            return orbisk::ToQColor(selected ? kSelectedRowBack : m_List.GetCellBackColor(row, column));
        case Qt::ForegroundRole:
            return orbisk::ToQColor(selected ? kSelectedRowText : m_List.GetCellTextColor(row, column));
        case Qt::TextAlignmentRole: {
            const int align = m_List.GetColumn(column).align;
            // Qt expects the alignment as a plain integer, with the horizontal and vertical flags
            // combined.
            return int((align == kAlignCentre  ? Qt::AlignHCenter
                        : align == kAlignRight ? Qt::AlignRight
                                               : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        case Qt::CheckStateRole:
            // The empty value returned otherwise means no check box at all, which differs from an
            // unchecked one.
            if (column == 0 && m_List.ShowsCheckboxes())
                return (m_List.GetRowState(row) & kRowChecked) != 0 ? Qt::Checked : Qt::Unchecked;
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section is checked because the view can still ask for a column that the list has
        // already dropped.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_List.GetColumnCount())
            return {};
        return QString::fromStdString(m_List.GetColumn(section).heading);
    }
    // Check boxes change through the list's rules, never by the view's own handling.
    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        // Neither editable nor user-checkable, so Qt opens no editor and toggles no box by itself;
        // both go through the list.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    void Reset()
    {
        // The list has already changed when this is called. The pair only makes the view drop what
        // it cached, its selection and current cell included.
        beginResetModel();
        endResetModel();
    }
    void Repaint()
    {
        // An empty table has no last cell to name: with no rows the range would end at row -1.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    ReportListModel& m_List;
};

namespace {

// Paints a selected row in the model's colours instead of the style's highlight.
class ReportDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // With the state cleared, the style paints the cell with the colours from data(), the same
        // way as an unselected one.
        option->state &= ~QStyle::State_Selected;
    }
};

// Reads a date in the system's locale and returns milliseconds since the epoch, or nothing if no
// format fits. For each format, short before long, it tries a date with a time and then a bare
// date, which counts as the start of that day in local time. Where local time is UTC, 2 January
// 1970 gives 86400000.
std::optional<double> ParseLocaleDate(const std::string& text)
{
    const QLocale locale = QLocale::system();
    const QString value = QString::fromStdString(text).trimmed();
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime time = locale.toDateTime(value, format);
        if (!time.isValid()) {
            const QDate date = locale.toDate(value, format);
            if (date.isValid())
                time = date.startOfDay();
        }
        if (time.isValid())
            return static_cast<double>(time.toMSecsSinceEpoch());
    }
    return std::nullopt;
}

// Translates a Qt key into the list's own set. Return and the keypad's Enter count as one key.
// Shift+Tab reaches Qt as Key_Backtab and so becomes Other, not Tab.
ReportKey KeyOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
        return ReportKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ReportKey::Enter;
    case Qt::Key_Escape:
        return ReportKey::Escape;
    case Qt::Key_Up:
        return ReportKey::Up;
    case Qt::Key_Down:
        return ReportKey::Down;
    case Qt::Key_Space:
        return ReportKey::Space;
    case Qt::Key_Delete:
        return ReportKey::Delete;
    default:
        return ReportKey::Other;
    }
}

} // namespace

// A null model makes the control create and own one; a given model stays the caller's. The
// initialisers read each other in turn, so the members must be declared in the order m_OwnModel,
// m_Model, m_Items.
CReportCtrl::CReportCtrl(ReportListModel* model, QWidget* parent)
    : QTableView(parent), m_OwnModel(model ? nullptr : std::make_unique<ReportListModel>()),
      m_Model(model ? model : m_OwnModel.get()), m_Items(new ReportItemModel(*m_Model, this))
{
    // Replaced before the settings and connections below, which would otherwise go to the default
    // header that this call discards.
    setHorizontalHeader(new CVeltraneHeaderCtrl(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setItemDelegate(new ReportDelegate(this));
    // Setting the model creates the view's selection model, so the connections to selectionModel()
    // have to come later.
    setModel(m_Items);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);

    // A free function that holds no pointer to the control, so it can remain in a list that
    // outlives it.
    m_Model->SetDateParser(ParseLocaleDate);
    ReportListModel::Events& events = m_Model->GetEvents();
    // These callbacks and the listener below capture `this`; the destructor has to clear them all.
    events.rowAction = [this](int code) { emit RowAction(code); };
    events.checkBox = [this](int row, int code) { emit CheckboxClicked(row, code); };
    events.sorted = [this](int column, bool ascending) { emit Sorted(column, ascending); };
    events.edited = [this](int row, int column) { emit Edited(row, column); };
    m_Model->SetListener([this](ReportListModel::Change change) { OnModelChanged(change); });
    // The view does not sort: the list reorders its rows and reports the result.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_Model->HeadingClicked(column); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { TakeSelection(); });
    // The current cell can move while the selection stays, as with Ctrl and an arrow key, so both
    // signals are needed to keep the list's focused row right.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TakeSelection(); });
    // A given list may have been filled and configured before the listener was attached, so its
    // present state is fetched once by hand.
    OnModelChanged(ReportListModel::Change::Columns);
    OnModelChanged(ReportListModel::Change::Options);
}

CReportCtrl::~CReportCtrl()
{
    // The model may outlive the window: it tells nobody any more.
    m_Model->SetListener({});
    m_Model->GetEvents() = {};
}

void CReportCtrl::OnModelChanged(ReportListModel::Change change)
{
    switch (change) {
    case ReportListModel::Change::Columns:
    case ReportListModel::Change::Rows:
        // The order matters. The reset drops the view's selection, so ShowSelection must come
        // after it, and ShowEditor comes last because it places the editor over a cell whose width
        // ApplyColumns has just set.
        m_Items->Reset();
        ApplyColumns();
        ShowSelection();
        ShowEditor();
        break;
    case ReportListModel::Change::Cells:
        // A cell's new text may need more room; a width the user chose stays otherwise.
        ApplyColumns(true);
        m_Items->Repaint();
        break;
    case ReportListModel::Change::States:
        // Only selection, focus and check marks are refreshed here, so there is no reset and the
        // column widths stay.
        ShowSelection();
        m_Items->Repaint();
        break;
    case ReportListModel::Change::Edit:
        ShowEditor();
        m_Items->Repaint();
        break;
    case ReportListModel::Change::Widths:
        ApplyColumns();
        break;
    case ReportListModel::Change::Options:
        setShowGrid(m_Model->HasGridLines());
        // A header that is not clickable emits no sectionClicked, so an unsortable list gets no
        // HeadingClicked from here.
        horizontalHeader()->setSectionsClickable(m_Model->IsSortable());
        m_Items->Repaint();
        break;
    }
}

void CReportCtrl::ApplyColumns(bool onlyWiden)
{
    // A shown column is at least as wide as its heading and its rows' texts,
    // whatever the font's size.
    const QFontMetrics headings(horizontalHeader()->font());
    const QFontMetrics cells(font());
    // Room for the header's text indent on both sides, used for cells as well as headings.
    const int margin = 2 * CVeltraneHeaderCtrl::kTextIndent;
    for (int column = 0; column < m_Model->GetColumnCount(); ++column) {
        const ReportColumn& spec = m_Model->GetColumn(column);
        int width = spec.width;
        // A column with width 0 is hidden and must stay so, whatever its texts need.
        if (width > 0) {
            width =
                std::max(width, headings.horizontalAdvance(QString::fromStdString(spec.heading)) + margin);
            for (int row = 0; row < m_Model->GetRowCount(); ++row)
                width = std::max(width, cells.horizontalAdvance(
                                            QString::fromStdString(m_Model->GetCellText(row, column))) +
                                            margin);
        }
        // With a set width of 60, a heading needing 72 and a widest cell needing 95, margins
        // included, the column gets 95. If the user has dragged it to 120, onlyWiden leaves it at
        // 120, while a full pass puts it back to 95.
        if (!onlyWiden || width > columnWidth(column))
            setColumnWidth(column, width);
    }
}

void CReportCtrl::ShowSelection()
{
    // The calls below emit the very signals that lead to TakeSelection. Without the flag it would
    // read a half-updated view and write that back to the list.
    m_ShowingSelection = true;
    QItemSelection selection;
    int focused = -1;
    for (int row = 0; row < m_Model->GetRowCount(); ++row) {
        const uint32_t state = m_Model->GetRowState(row);
        // The whole row is selected as one range, because selectedRows() in TakeSelection reports
        // only rows selected in every column.
        if ((state & kRowSelected) != 0)
            selection.select(m_Items->index(row, 0), m_Items->index(row, m_Items->columnCount() - 1));
        if ((state & kRowFocused) != 0)
            focused = row;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the focus without touching the selection just made. The current column is
    // kept; after a reset it is -1, which becomes 0.
    if (focused >= 0)
        selectionModel()->setCurrentIndex(m_Items->index(focused, std::max(currentIndex().column(), 0)),
                                          QItemSelectionModel::NoUpdate);
    else
        selectionModel()->clearCurrentIndex();
    m_ShowingSelection = false;
}

void CReportCtrl::TakeSelection()
{
    if (m_ShowingSelection)
        return;
    // Sends the complete state, one flag for each row, and not the difference. With four rows, 1
    // and 3 selected and the focus on 3, the list gets {false, true, false, true} and 3; -1 stands
    // for no focused row.
    std::vector<bool> selected(static_cast<size_t>(m_Model->GetRowCount()), false);
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (static_cast<size_t>(index.row()) < selected.size())
            selected[static_cast<size_t>(index.row())] = true;
    const QModelIndex current = selectionModel()->currentIndex();
    m_Model->TakeSelection(selected, current.isValid() ? current.row() : -1);
    // Row colours come from the list's state, which has just changed, so the whole viewport is
    // redrawn.
    viewport()->update();
}

void CReportCtrl::ShowEditor()
{
    if (!m_Model->IsEditing()) {
        if (m_Editor != nullptr && m_Editor->isVisible()) {
            // Asked before hiding, since a hidden widget loses the focus. The table takes it back
            // only if the editor had it, so focus is not pulled from elsewhere.
            const bool hadFocus = m_Editor->hasFocus();
            m_Editor->hide();
            if (hadFocus)
                setFocus();
        }
        return;
    }
    // Made on first use and then reused. Its parent is the viewport, whose coordinates
    // visualRect() returns.
    if (m_Editor == nullptr) {
        m_Editor = new QLineEdit(viewport());
        // Lets eventFilter offer the editor's keys to the list before the line edit acts on them.
        m_Editor->installEventFilter(this);
        // textEdited fires for the user's typing only, so the setText call below does not echo
        // back into the list.
        connect(m_Editor, &QLineEdit::textEdited, this,
                [this](const QString& text) { m_Model->SetEditText(text.toStdString()); });
    }
    const QModelIndex index = m_Items->index(m_Model->GetEditRow(), m_Model->GetEditColumn());
    // Scrolled first, as visualRect() gives the cell's place at the current scroll position.
    scrollTo(index);
    const int align = m_Model->GetColumn(index.column()).align;
    m_Editor->setAlignment(align == kAlignCentre  ? Qt::AlignHCenter
                           : align == kAlignRight ? Qt::AlignRight
                                                  : Qt::AlignLeft);
    m_Editor->setFont(font());
    m_Editor->setGeometry(visualRect(index));
    m_Editor->setText(QString::fromStdString(m_Model->GetEditText()));
    m_Editor->show();
    m_Editor->selectAll();
    m_Editor->setFocus();
}

// Asks the style where it would draw the box, using the same kind of option as the view's
// painting, so the clickable area follows the look in use.
bool CReportCtrl::OverCheckBox(const QModelIndex& index, const QPoint& position) const
{
    if (!index.isValid() || index.column() != 0 || !m_Model->ShowsCheckboxes())
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // Without this feature the style reserves no room for a box and the rectangle would not match
    // the painted one.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    return box.contains(position);
}

void CReportCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    // A click below the last row hits no cell but still has a column: under column 2 the list gets
    // row -1 and column 2.
    const int column = index.isValid() ? index.column() : columnAt(event->position().toPoint().x());
    int code = kMouseLeftDown;
    if (event->button() == Qt::RightButton)
        code = kMouseRightDown;
    else if (event->button() == Qt::MiddleButton)
        code = kMouseMiddleDown;
    // The view's own press handling is passed along as a callback, so the list decides whether and
    // when it runs. It holds the event pointer, which is valid only during this handler, and so
    // must not be kept for later.
    m_Model->MouseDown(row, column, code, OverCheckBox(index, event->position().toPoint()),
                       [this, event] { QTableView::mousePressEvent(event); });
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The list's own double-click handling never runs: the owner acts on the row.
    if (event->button() == Qt::LeftButton) {
        // Qt delivers a normal press before the double click, so the list has already received the
        // row through MouseDown and no position is passed here.
        m_Model->DoubleClick();
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void CReportCtrl::keyPressEvent(QKeyEvent* event)
{
    // True means that the list has used the key; otherwise the table's own navigation gets it.
    if (m_Model->KeyDown(KeyOf(*event))) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool CReportCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // While the editor has the focus its keys do not reach keyPressEvent, so they are offered to
    // the list here. A key the list uses is swallowed, and the others go on to the line edit as
    // typing.
    if (watched == m_Editor && event->type() == QEvent::KeyPress &&
        m_Model->KeyDown(KeyOf(*static_cast<QKeyEvent*>(event))))
        return true;
    return QTableView::eventFilter(watched, event);
}

} // namespace controls
