/*
 * Keeps a QTableView in step with the grid held by the GridModel base. Changes arrive through
 * overridden notifications: with drawing allowed they reach the view at once, otherwise they set
 * m_Stale, and the next Invalidate with drawing allowed does a full Rebuild. In the other
 * direction, header resizes and selections made in the view go back to the grid, with
 * m_ApplyingSizes keeping the view's echo of the grid's own sizes out. The view's sections leave
 * out the row and column shown as headers, so RowOffset and ColumnOffset convert between view and
 * grid positions.
 */
#include "quenmark/controls/grid_ctrl.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/grid_cell_delegate.h"
#include "quenmark/controls/grid_table_model.h"
#include "quenmark/controls/in_place_edit.h"
#include "quenmark/controls/in_place_list.h"
#include "quenmark/controls/title_tip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace quenmark {

namespace {

ColorRef ToColorRef(const QColor& colour)
{
    return Rgb(colour.red(), colour.green(), colour.blue());
}

// Compares the whole value, so `align` must hold the horizontal flag alone: DT_RIGHT combined with
// another flag would come out as left.
Qt::Alignment ToAlignment(uint32_t align)
{
    return align == DT_RIGHT ? Qt::AlignRight : align == DT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The grid's view: in virtual mode it tells the owner the cells it is about
// to draw, and when it has drawn them.
class GridTableView final : public QTableView
{
public:
    GridTableView(const CGridCtrl& grid, QWidget* parent) : QTableView(parent), m_Grid(grid) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_Grid.GetVirtualMode()) {
            QTableView::paintEvent(event);
            return;
        }
        // The hint goes out before the base class paints, so the owner can have the visible cells
        // ready when they are read. The default-constructed range after painting tells it that
        // drawing is over.
        m_Grid.SendCacheHintToParent(m_Grid.GetVisibleNonFixedCellRange());
        QTableView::paintEvent(event);
        m_Grid.SendCacheHintToParent(CCellRange());
    }

private:
    const CGridCtrl& m_Grid;
};

} // namespace

// The view, model, timer and sizing line are children of this widget. The body sets up the view
// first and gives the grid its shape last, because Rebuild needs the headers, model and selection
// model in place.
CGridCtrl::CGridCtrl(QWidget* parent, int rows, int cols, int fixedRows, int fixedCols)
    : QWidget(parent), GridModel(0, 0, 0, 0), m_View(new GridTableView(*this, this)),
      m_Model(new GridTableModel(*this, this)), m_AutoScrollTimer(new QTimer(this)),
      m_SizingLine(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_View);
    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        auto* header = new GridHeaderView(*this, orientation, m_View);
        header->setSectionsClickable(true);
        if (orientation == Qt::Horizontal)
            m_View->setHorizontalHeader(header);
        else
            m_View->setVerticalHeader(header);
    }
    m_View->setItemDelegate(new GridCellDelegate(*this, m_View));
    m_View->setModel(m_Model);
    m_View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's selection shows in the view's selection model, and an owner
    // may select through the view (selectRow); the mouse and keys are the grid's.
    m_View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_View->setWordWrap(false);
    // The cells draw their own grid lines, as the grid-lines setting says.
    m_View->setShowGrid(false);
    // Any scroll position shows whole rows and columns.
    m_View->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    m_View->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_View->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_View->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Settings().wheelScrollLines = QApplication::wheelScrollLines();
    UseSystemColours(PaletteColours());
    SetGridFont(QApplication::font());
    // A column or row the user resizes in the view keeps its new size in the grid.
    connect(m_View->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // Sizes that ApplySizes sets also raise this signal and must not be written back.
                // With one fixed column, section 0 is grid column 1.
                if (!m_ApplyingSizes)
                    SetColumnWidth(section + m_Model->ColumnOffset(), size);
            });
    connect(m_View->verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_ApplyingSizes)
            SetRowHeight(section + m_Model->RowOffset(), size);
    });
    SetCommandHandler([this] { emit Command(); });
    // The grid handles the view's keys, mouse and drops itself.
    m_View->setTabKeyNavigation(false);
    // Keys go to the view itself, while mouse and drag events go to the viewports of the view and
    // its headers, so the filter is needed on each of them.
    m_View->installEventFilter(this);
    m_Cells = m_View->viewport();
    for (QWidget* widget :
         {m_View->viewport(), m_View->horizontalHeader()->viewport(), m_View->verticalHeader()->viewport()}) {
        widget->installEventFilter(this);
        widget->setAcceptDrops(true);
        // Without tracking, moves would arrive only while a button is down, and hovering could not
        // change the cursor or show a title tip.
        widget->setMouseTracking(true);
    }
    // The corner button is an internal child of QTableView with no accessor, hence the search by
    // type and the check for null.
    if (auto* corner = m_View->findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    m_AutoScrollTimer->setObjectName(QStringLiteral("autoScroll"));
    connect(m_AutoScrollTimer, &QTimer::timeout, this, &CGridCtrl::OnAutoScroll);
    m_TitleTip = std::make_unique<CTitleTip>(this);
    for (QScrollBar* bar : {m_View->horizontalScrollBar(), m_View->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &CGridCtrl::HideTitleTip);
    m_SizingLine->setAutoFillBackground(true);
    m_SizingLine->setPalette(QPalette(Qt::black));
    m_SizingLine->hide();
    // setModel gives the view a new selection model, so this connection has to come after it.
    // Another setModel call would leave it attached to the old one.
    connect(m_View->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CGridCtrl::TakeViewSelection);
    InitEditActions();
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

// Bases go in reverse order, GridModel before QWidget. Left to QWidget's own clean-up of children,
// the view would outlive the cells it reads, so the view and then its model are deleted here.
CGridCtrl::~CGridCtrl()
{
    BeginDestruction();
    m_TitleTip.reset();
    // An open editor goes without reporting to a grid that is going.
    qDeleteAll(findChildren<CInPlaceEdit*>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<CInPlaceList*>(Qt::FindDirectChildrenOnly));
    // The view reads the cells until it goes; the cells go with GridModel, after this body.
    delete m_View;
    delete m_Model;
}

void CGridCtrl::SetGridFont(const QFont& font)
{
    // The two loops reach the four templates: ordinary cells, fixed row, fixed column and the
    // corner where both meet.
    const GridFont grid = ToGridFont(font);
    for (bool fixedRow : {false, true})
        for (bool fixedCol : {false, true})
            GetDefaultCell(fixedRow, fixedCol).SetFont(grid);
    Invalidate();
}

const QPixmap* CGridCtrl::GetImage(int image) const
{
    // The negative test comes before the cast, which would turn -1 into a huge index. The pointer
    // refers into m_Images and is invalid once SetImageList replaces the list.
    return image >= 0 && static_cast<size_t>(image) < m_Images.size() ? &m_Images[static_cast<size_t>(image)]
                                                                      : nullptr;
}

std::optional<GridExtent> CGridCtrl::GetImageExtent(int image) const
{
    const QPixmap* pixmap = GetImage(image);
    return pixmap ? std::optional<GridExtent>(GridExtent{pixmap->width(), pixmap->height()}) : std::nullopt;
}

CCellID CGridCtrl::GridCellOf(const QModelIndex& index) const
{
    // With one fixed row and one fixed column, index (0, 0) is grid cell (1, 1).
    return CCellID(index.row() + m_Model->RowOffset(), index.column() + m_Model->ColumnOffset());
}

CCellID CGridCtrl::HeaderCellOf(Qt::Orientation orientation, int section) const
{
    return orientation == Qt::Horizontal ? CCellID(0, section + m_Model->ColumnOffset())
                                         : CCellID(section + m_Model->RowOffset(), 0);
}

void CGridCtrl::CellsChanged(const CCellRange& range)
{
    // Whether Paste can act depends on the focus cell's state.
    if (range.InRange(GetFocusCell()))
        UpdateEditActions();
    // With drawing off the range itself is not kept; the later Rebuild resets the whole model
    // instead.
    if (!Settings().allowDraw) {
        m_Stale = true;
        return;
    }
    m_Model->CellsChanged(range.minRow, range.minCol, range.maxRow, range.maxCol);
}

void CGridCtrl::ShapeChanged()
{
    // Set even when drawing is allowed; Rebuild clears it straight away.
    m_Stale = true;
    if (Settings().allowDraw)
        Rebuild();
}

void CGridCtrl::SizesChanged()
{
    if (Settings().allowDraw)
        ApplySizes();
    else
        m_Stale = true;
    // A layout is asked again only when the grid's least width has changed.
    if (m_KeepColumnsShown && minimumSizeHint().width() != m_LeastWidth) {
        m_LeastWidth = minimumSizeHint().width();
        updateGeometry();
    }
}

void CGridCtrl::KeepColumnsShown(std::string widestLast)
{
    m_KeepColumnsShown = true;
    m_WidestLast = std::move(widestLast);
    updateGeometry();
}

QSize CGridCtrl::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    if (!m_KeepColumnsShown)
        return least;
    // The last column counts with its least width, not its present one, or a column once stretched
    // could not shrink again. Columns of 50, 60 and 200 with a least last width of 80 give 310 +
    // 80 - 200 = 190, to which the frame and scroll bar are added.
    int columns = GetVirtualWidth();
    if (!m_WidestLast.empty() && GetColumnCount() > 0)
        columns += LeastLastColumnWidth() - GetColumnWidth(GetColumnCount() - 1);
    least.setWidth(columns + 2 * m_View->frameWidth() +
                   style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_View));
    return least;
}

// Also the point where changes made while drawing was off catch up: the stale view is rebuilt
// before it is repainted.
void CGridCtrl::Invalidate()
{
    if (!Settings().allowDraw)
        return;
    if (m_Stale)
        Rebuild();
    ApplyColours();
    m_View->viewport()->update();
    m_View->horizontalHeader()->viewport()->update();
    m_View->verticalHeader()->viewport()->update();
}

void CGridCtrl::Rebuild()
{
    m_Stale = false;
    // The reset comes first because the headers take their section counts from the model, and
    // ApplySizes then addresses those sections by number.
    m_Model->Reset();
    m_View->horizontalHeader()->setVisible(m_Model->RowOffset() > 0);
    m_View->verticalHeader()->setVisible(m_Model->ColumnOffset() > 0);
    ApplyColours();
    ApplySizes();
    // The view forgets its selection when its model resets.
    SyncViewSelection();
}

void CGridCtrl::ApplyColours()
{
    // The area outside the cells shows the grid background.
    QPalette palette = m_View->viewport()->palette();
    palette.setColor(QPalette::Base, orbisk::ToQColor(Settings().gridBackground));
    m_View->viewport()->setPalette(palette);
    for (QHeaderView* header : {m_View->horizontalHeader(), m_View->verticalHeader()}) {
        QPalette headerPalette = header->palette();
        headerPalette.setColor(QPalette::Button, orbisk::ToQColor(Settings().gridBackground));
        headerPalette.setColor(QPalette::Window, orbisk::ToQColor(Settings().gridBackground));
        header->setPalette(headerPalette);
    }
}

void CGridCtrl::ApplySizes()
{
    // Restores the former value on leaving. Without the guard, setDefaultSectionSize would report
    // the usual height for the visible rows, and the handler would write it over the grid's own
    // heights before the loop reads them.
    const QScopedValueRollback applying(m_ApplyingSizes, true);
    const int rowOffset = m_Model->RowOffset();
    const int colOffset = m_Model->ColumnOffset();
    QHeaderView* vertical = m_View->verticalHeader();
    const int usual = GetDefaultCell(false, false).GetHeight();
    vertical->setDefaultSectionSize(usual);
    // The style's least section size would otherwise widen rows or columns that the grid keeps
    // very small.
    vertical->setMinimumSectionSize(0);
    for (int row = rowOffset; row < GetRowCount(); ++row) {
        const int height = GetRowHeight(row);
        const int section = row - rowOffset;
        // A height of 0 means a hidden row. The default size already fits rows of the usual
        // height, so with a usual height of 20 a row of 20 needs no call and a row of 30 is
        // resized.
        m_View->setRowHidden(section, height == 0);
        if (height != usual && height > 0)
            vertical->resizeSection(section, height);
    }
    m_View->horizontalHeader()->setMinimumSectionSize(0);
    for (int col = colOffset; col < GetColumnCount(); ++col) {
        const int width = GetColumnWidth(col);
        m_View->setColumnHidden(col - colOffset, width == 0);
        if (width > 0)
            m_View->setColumnWidth(col - colOffset, width);
    }
    // Row 0 is not a section of the view: its height becomes the height of the column header.
    // Column 0 likewise gives the row header its width.
    if (rowOffset > 0)
        m_View->horizontalHeader()->setFixedHeight(GetRowHeight(0));
    if (colOffset > 0)
        vertical->setFixedWidth(GetColumnWidth(0));
    ResetScrollBars();
}

int CGridCtrl::ClientWidth() const
{
    // The grid counts its headings as part of the client area, so a visible header's width is
    // added to the viewport's.
    const int header = m_View->verticalHeader()->isVisible() ? m_View->verticalHeader()->width() : 0;
    return m_View->viewport()->width() + header;
}

int CGridCtrl::ClientHeight() const
{
    const int header = m_View->horizontalHeader()->isVisible() ? m_View->horizontalHeader()->height() : 0;
    return m_View->viewport()->height() + header;
}

QRect CGridCtrl::ClientRectInWidget() const
{
    const QRect viewport = m_View->viewport()->geometry().translated(m_View->pos());
    // Measures back from the viewport's far corner to take in the headers. A viewport from x 41 to
    // 340 beside a row header 40 wide gives 340 + 1 - 340 = 1, the left edge just inside a frame
    // of one pixel.
    return QRect(viewport.right() + 1 - ClientWidth(), viewport.bottom() + 1 - ClientHeight(), ClientWidth(),
                 ClientHeight());
}

GridClient CGridCtrl::CurrentClient() const
{
    // Scrolling by whole sections: a header's offset is the width (height) of
    // the non-fixed columns (rows) scrolled away.
    return GridClient{ClientWidth(), ClientHeight(), m_View->horizontalHeader()->offset(),
                      m_View->verticalHeader()->offset()};
}

GridGeometry CGridCtrl::Geometry() const
{
    // Built anew from the present size and scroll offsets, so a geometry kept across a scroll or
    // resize no longer fits the view.
    return GridGeometry(*this, CurrentClient());
}

bool CGridCtrl::IsCellVisible(int row, int col) const
{
    return isVisible() && Geometry().IsCellVisible(row, col);
}

bool CGridCtrl::InvalidateCellRect(int row, int col)
{
    if (!Settings().allowDraw || !IsCellVisible(row, col))
        return false;
    CellsChanged(CCellRange(row, col, row, col));
    return true;
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!Settings().allowDraw || !IsValid(row, col))
        return;
    const GridScrollBars bars{
        m_View->horizontalScrollBar()->isVisible(), m_View->verticalScrollBar()->isVisible(),
        GetVirtualWidth() - GetFixedColumnWidth() - 1, GetVirtualHeight() - GetFixedRowHeight() - 1};
    // The core works out the scroll position in pixels, while the view's scroll bars count
    // sections. The first non-fixed cell at that position, less the offsets, gives the bar values.
    const GridClient wanted = EnsureVisiblePositions(*this, CurrentClient(), bars, row, col);
    // Back from pixels to the view's whole sections.
    const CCellID first = GridGeometry(*this, wanted).GetTopleftNonFixedCell();
    m_View->horizontalScrollBar()->setValue(first.col - m_Model->ColumnOffset());
    m_View->verticalScrollBar()->setValue(first.row - m_Model->RowOffset());
}

void CGridCtrl::ResetScrollBars()
{
    const QRect inside = m_View->contentsRect();
    if (!Settings().allowDraw || inside.isEmpty())
        return;
    const int extent = m_View->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_View);
    // The grid decides which bars are needed from the space inside the frame, and the fixed on or
    // off policies keep the view from deciding for itself.
    const GridScrollBars bars = ComputeScrollBars(*this, inside.width(), inside.height(), extent, extent);
    m_View->setHorizontalScrollBarPolicy(bars.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_View->setVerticalScrollBarPolicy(bars.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResetScrollBars();
}

void CGridCtrl::FitLastColumn()
{
    if (m_WidestLast.empty() || GetColumnCount() == 0)
        return;
    const int last = GetColumnCount() - 1;
    const int others = GetVirtualWidth() - GetColumnWidth(last);
    // Takes what the other columns leave, but not less than the widest text needs. With others at
    // 110 and a least width of 80, a client of 400 gives 290 and a client of 150 gives 80, not 40.
    const int width = std::max(ClientWidth() - others, LeastLastColumnWidth());
    if (width != GetColumnWidth(last))
        SetColumnWidth(last, width);
}

int CGridCtrl::LeastLastColumnWidth() const
{
    // Its text, margins and edge.
    return GetDefaultCell(false, false).GetTextExtent(m_WidestLast).width + 1;
}

GridSystemColours CGridCtrl::PaletteColours() const
{
    const QPalette& colours = palette();
    return GridSystemColours{
        ToColorRef(colours.color(QPalette::WindowText)), ToColorRef(colours.color(QPalette::Base)),
        ToColorRef(colours.color(QPalette::Button)), ToColorRef(colours.color(QPalette::Dark))};
}

void CGridCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The grid takes over the new system colours before repainting. ApplyColours then sets
    // palettes on the viewport and headers, not on this widget, so it does not lead back here.
    if (event->type() == QEvent::PaletteChange) {
        SystemColoursChanged(PaletteColours());
        Invalidate();
    }
}

GridSystemMetrics CGridCtrl::SystemMetrics() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_View);
    return GridSystemMetrics{extent, extent, extent};
}

QRect CGridCtrl::EditorRect(const GridRect& cell) const
{
    // Cell rectangles are in client pixels with the headings' corner at (0, 0); the editor is a
    // child of this widget, so the rectangle moves by the client area's origin. It is made one
    // pixel larger each way than Width and Height report.
    return QRect(cell.left, cell.top, cell.Width() + 1, cell.Height() + 1)
        .translated(ClientRectInWidget().topLeft());
}

GridCellEditor* CGridCtrl::CreateInPlaceEditor(const GridEditRequest& request)
{
    // The text is decoded as UTF-8. `firstKey` passes on the key that opened the edit.
    return new CInPlaceEdit(*this, EditorRect(request.rect), ToAlignment(request.align), request.row,
                            request.col, QString::fromStdString(request.text), request.firstKey);
}

GridListEditor* CGridCtrl::CreateInPlaceList(const GridListRequest& request)
{
    const GridEditRequest& edit = request.edit;
    return new CInPlaceList(*this, EditorRect(edit.rect), request.style, edit.row, edit.col, request.options,
                            QString::fromStdString(edit.text), edit.firstKey);
}

} // namespace quenmark
