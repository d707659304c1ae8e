#include "quenmark/data/curve_fit_table.h"

#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/core/grid_cell_of_kind.h"
#include "quenmark/controls/grid_ctrl.h"

#include <algorithm>
#include <utility>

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
    for (size_t col = 0; col < headings.size(); ++col) {
        m_Grid.SetItemText(0, static_cast<int>(col), headings[col]);
        m_Grid.SetItemFormat(0, static_cast<int>(col),
                             m_Grid.GetItemFormat(0, static_cast<int>(col)) | DT_CENTER);
    }
    for (int row = 1; row < m_Rows.GetRowCount(); ++row) {
        const CurveFitRow& entry = m_Rows.Rows()[static_cast<size_t>(row - 1)];
        m_Grid.SetItemText(row, Rows::kNameColumn, entry.fit->GetName());
        m_Grid.SetItemBkColour(row, Rows::kNameColumn, entry.colour);
        // The cell shares the fit with the rows, the saved layout and the result panels.
        CellOfKind<CGridCellAnything>(m_Grid, row, Rows::kFitColumn).SetAttachment(entry.fit);
        m_Grid.SetItemText(row, Rows::kEquationColumn, entry.fit->GetEquation());
        m_Grid.SetItemText(row, Rows::kRSquaredColumn, Rows::RSquaredText(*entry.fit));
        auto& details = CellOfKind<CGridCellButton>(m_Grid, row, Rows::kDetailsColumn);
        m_Grid.SetItemText(row, Rows::kDetailsColumn, "    . . .    ");
        details.SetClickCallback([this](int clicked) { emit detailsRequested(clicked); });
        auto& show = CellOfKind<CGridCellButton>(m_Grid, row, Rows::kShowColumn);
        m_Grid.SetItemText(row, Rows::kShowColumn, "Show");
        show.SetClickCallback([this](int clicked) { emit showRequested(clicked); });
    }
    // The columns' widths, each at least what its heading needs in the font
    // shown; a button column what its buttons' texts need too, and the
    // equation and R² columns their values with their margins (a value ends
    // in dots where cut). An equation has at most four terms; a name is the
    // user's and may be of any length, so its column keeps its width.
    const std::pair<int, int> widths[] = {{Rows::kNameColumn, 90},
                                          {Rows::kEquationColumn, 150},
                                          {Rows::kRSquaredColumn, 65},
                                          {Rows::kDetailsColumn, 50},
                                          {Rows::kShowColumn, 50}};
    for (const auto& [col, width] : widths) {
        int needed = std::max(width, m_Grid.GetCellExtent(0, col).width);
        if (col == Rows::kDetailsColumn || col == Rows::kShowColumn)
            for (int row = 1; row < m_Grid.GetRowCount(); ++row)
                if (const CGridCellBase* cell = m_Grid.GetCell(row, col))
                    needed = std::max(needed, cell->GetTextExtent(cell->GetText()).width);
        if (col == Rows::kEquationColumn || col == Rows::kRSquaredColumn)
            for (int row = 1; row < m_Grid.GetRowCount(); ++row)
                needed = std::max(needed, m_Grid.GetCellExtent(row, col).width);
        m_Grid.SetColumnWidth(col, needed);
    }
    m_Grid.SetColumnWidth(Rows::kFitColumn, 0);
    m_Grid.Settings().allowDraw = true;
    m_Grid.Refresh();
}

std::set<int> CurveFitTable::SelectedRows() const
{
    std::set<int> rows;
    for (const auto& [key, cell] : m_Grid.GetSelectedCellMap())
        if (cell.row >= 1)
            rows.insert(cell.row);
    return rows;
}

} // namespace quenmark
