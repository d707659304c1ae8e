#include "quenmark/data/current_point_table.h"

#include "quenmark/controls/grid_ctrl.h"

#include <algorithm>

namespace quenmark {

CurrentPointTable::CurrentPointTable(CGridCtrl& grid, const std::map<std::string, DataColumnInfo>& channels)
    : m_Grid(grid), m_Channels(channels)
{
    m_Grid.Settings().gridBackground = Rgb(250, 250, 250);
    m_Grid.Settings().unhideColumnsByResize = false;
    m_Grid.Settings().unhideRowsByResize = false;
    m_Grid.Settings().editable = false;
    m_Grid.SetRowCount(0);
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedColumnCount(1);
    // The names keep their width; the values take what the window gives, and
    // the window gives them room for a million with its sign and decimals.
    m_Grid.KeepColumnsShown("-000000.00");
    BuildRows();
}

void CurrentPointTable::BuildRows()
{
    m_Rows.BuildRows(m_Channels);
    const auto& names = m_Rows.GetNames();
    while (m_Grid.GetRowCount() < static_cast<int>(names.size())) {
        const int row = m_Grid.InsertRow(names[static_cast<size_t>(m_Grid.GetRowCount())]);
        if (row < 0)
            break;
    }
    SetRowHeights();
    ShowValues();
}

void CurrentPointTable::ShowRow(std::span<const double> values)
{
    if (values.empty())
        return;
    m_Rows.ShowRow(m_Channels, values);
    ShowValues();
}

void CurrentPointTable::ShowValues()
{
    const auto& values = m_Rows.GetValues();
    for (size_t i = 0; i < values.size() && static_cast<int>(i) < m_Grid.GetRowCount(); ++i)
        m_Grid.SetItemText(static_cast<int>(i), 1, values[i]);
    m_Grid.Refresh();
}

void CurrentPointTable::SetRowHeights()
{
    m_Grid.SetAllRowHeights(25);
    // A person tells the readouts apart by their names: the names' column is
    // 150 pixels wide, or as wide as its longest name with its unit needs.
    m_Grid.AutoSizeColumn(0, GVS_BOTH, false);
    m_Grid.SetColumnWidth(0, std::max(150, m_Grid.GetColumnWidth(0)));
    m_Grid.Refresh();
}

} // namespace quenmark
