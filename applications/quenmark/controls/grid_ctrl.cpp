#include "quenmark/controls/grid_ctrl.h"

#include "quenmark/controls/grid_table_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace quenmark {

CGridCtrl::CGridCtrl(QWidget* parent, int rows, int cols, int fixedRows, int fixedCols)
    : QWidget(parent), GridModel(0, 0, 0, 0), m_View(new QTableView(this)),
      m_Model(new GridTableModel(*this, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_View);
    m_View->setModel(m_Model);
    m_View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_View->setSelectionMode(QAbstractItemView::NoSelection);
    m_View->setWordWrap(false);
    m_View->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_View->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SetGridFont(QApplication::font());
    connect(m_View, &QTableView::clicked, this, [this](const QModelIndex& index) {
        OnClicked(index.row(), index.column(), NM_CLICK);
        SendCommandToParent();
    });
    connect(m_View, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OnClicked(index.row(), index.column(), NM_DBLCLK); });
    connect(m_View->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const int col = section + m_Model->ColumnOffset();
        if (!Settings().headerSort)
            return;
        SortTextItems(col, col != GetSortColumn() || !GetSortAscending());
        Refresh();
    });
    SetCommandHandler([this] { emit Command(); });
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl()
{
    // The view reads the cells until it goes; the cells go with GridModel, after this body.
    delete m_View;
    delete m_Model;
}

void CGridCtrl::SetGridFont(const QFont& font)
{
    const GridFont grid = ToGridFont(font);
    for (bool fixedRow : {false, true})
        for (bool fixedCol : {false, true})
            GetDefaultCell(fixedRow, fixedCol).SetFont(grid);
    Invalidate();
}

void CGridCtrl::OnClicked(int viewRow, int viewCol, int code)
{
    SendMessageToParent(viewRow + m_Model->RowOffset(), viewCol + m_Model->ColumnOffset(), code);
}

void CGridCtrl::CellsChanged(const CCellRange& range)
{
    if (!Settings().allowDraw) {
        m_Stale = true;
        return;
    }
    m_Model->CellsChanged(range.minRow, range.minCol, range.maxRow, range.maxCol);
}

void CGridCtrl::ShapeChanged()
{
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
}

void CGridCtrl::Invalidate()
{
    if (!Settings().allowDraw)
        return;
    if (m_Stale)
        Rebuild();
    m_View->viewport()->update();
}

void CGridCtrl::Rebuild()
{
    m_Stale = false;
    m_Model->Reset();
    m_View->horizontalHeader()->setVisible(m_Model->RowOffset() > 0);
    m_View->verticalHeader()->setVisible(m_Model->ColumnOffset() > 0);
    const bool lines = Settings().gridLines != GVL_NONE;
    m_View->setShowGrid(lines);
    ApplySizes();
}

void CGridCtrl::ApplySizes()
{
    const int rowOffset = m_Model->RowOffset();
    const int colOffset = m_Model->ColumnOffset();
    QHeaderView* vertical = m_View->verticalHeader();
    const int usual = GetDefaultCell(false, false).GetHeight();
    vertical->setDefaultSectionSize(usual);
    vertical->setMinimumSectionSize(0);
    for (int row = rowOffset; row < GetRowCount(); ++row) {
        const int height = GetRowHeight(row);
        const int section = row - rowOffset;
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
    if (rowOffset > 0)
        m_View->horizontalHeader()->setFixedHeight(GetRowHeight(0));
    if (colOffset > 0)
        vertical->setFixedWidth(GetColumnWidth(0));
}

int CGridCtrl::ClientWidth() const
{
    const int header = m_View->verticalHeader()->isVisible() ? m_View->verticalHeader()->width() : 0;
    return m_View->viewport()->width() + header;
}

int CGridCtrl::ClientHeight() const
{
    const int header = m_View->horizontalHeader()->isVisible() ? m_View->horizontalHeader()->height() : 0;
    return m_View->viewport()->height() + header;
}

} // namespace quenmark
