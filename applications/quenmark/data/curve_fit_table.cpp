#include "quenmark/data/curve_fit_table.h"

#include "quenmark/controls/grid_ctrl.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

namespace quenmark {

namespace {

using Rows = CurveFitRows;

} // namespace

CurveFitTable::CurveFitTable(CGridCtrl& grid, CurveFitRows& rows, QObject* parent)
    : QObject(parent), m_Grid(grid), m_Rows(rows)
{
    m_Grid.Settings().editable = false;
    m_Grid.Settings().headerSort = false;
    m_Grid.Settings().titleTips = false;
    m_Grid.Settings().gridBackground = Rgb(250, 250, 250);
    m_Grid.Settings().unhideColumnsByResize = false;
    m_Grid.Settings().unhideRowsByResize = false;
    // A click selects the whole row; Ctrl adds rows, Shift extends.
    m_Grid.Settings().listMode = true;
    Show();
}

void CurveFitTable::Show()
{
    const auto& headings = Rows::Headings();
    m_Grid.Settings().allowDraw = false;
    m_Grid.SetColumnCount(static_cast<int>(headings.size()));
    m_Grid.SetRowCount(m_Rows.GetRowCount());
    m_Grid.SetFixedRowCount(1);
    for (size_t col = 0; col < headings.size(); ++col)
        m_Grid.SetItemText(0, static_cast<int>(col), headings[col]);
    for (int row = 1; row < m_Rows.GetRowCount(); ++row) {
        const CurveFitRow& entry = m_Rows.Rows()[static_cast<size_t>(row - 1)];
        m_Grid.SetItemText(row, Rows::kNameColumn, entry.fit->GetName());
        m_Grid.SetItemBkColour(row, Rows::kNameColumn, entry.colour);
        m_Grid.SetItemText(row, Rows::kEquationColumn, entry.fit->GetEquation());
        m_Grid.SetItemText(row, Rows::kRSquaredColumn, Rows::RSquaredText(*entry.fit));
    }
    m_Grid.SetColumnWidth(Rows::kNameColumn, 90);
    m_Grid.SetColumnWidth(Rows::kFitColumn, 0);
    m_Grid.SetColumnWidth(Rows::kEquationColumn, 150);
    m_Grid.SetColumnWidth(Rows::kRSquaredColumn, 65);
    m_Grid.SetColumnWidth(Rows::kDetailsColumn, 50);
    m_Grid.SetColumnWidth(Rows::kShowColumn, 50);
    m_Grid.Settings().allowDraw = true;
    m_Grid.Refresh();

    // The view drops its cell widgets whenever the grid changes shape.
    QTableView* view = m_Grid.View();
    for (int row = 1; row < m_Rows.GetRowCount(); ++row) {
        auto* details = new QPushButton(QStringLiteral("    . . .    "));
        connect(details, &QPushButton::clicked, this, [this, row] { emit detailsRequested(row); });
        view->setIndexWidget(view->model()->index(row - 1, Rows::kDetailsColumn), details);
        auto* show = new QPushButton(QStringLiteral("Show"));
        connect(show, &QPushButton::clicked, this, [this, row] { emit showRequested(row); });
        view->setIndexWidget(view->model()->index(row - 1, Rows::kShowColumn), show);
    }
}

std::set<int> CurveFitTable::SelectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex& index : m_Grid.View()->selectionModel()->selectedIndexes())
        rows.insert(index.row() + 1);
    return rows;
}

QPushButton* CurveFitTable::Button(int row, int column) const
{
    if (row < 1 || row >= m_Rows.GetRowCount())
        return nullptr;
    QTableView* view = m_Grid.View();
    return qobject_cast<QPushButton*>(view->indexWidget(view->model()->index(row - 1, column)));
}

QPushButton* CurveFitTable::DetailsButton(int row) const
{
    return Button(row, Rows::kDetailsColumn);
}

QPushButton* CurveFitTable::ShowButton(int row) const
{
    return Button(row, Rows::kShowColumn);
}

} // namespace quenmark
