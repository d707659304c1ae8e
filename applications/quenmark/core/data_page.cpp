/*
 * Turns a data table into cell texts for a grid and x/y pairs for a chart. The constructor lists
 * the numeric channels once, in column order, and later lookups go through that list. Values are
 * read from the table on demand, so the table must outlive the page and keep its channels as they
 * were. To fill a grid, FillHeadings comes first, then AppendRows adds rows in chunks, reading
 * from the grid how far it has got.
 */
#include "quenmark/core/data_page.h"

#include "platform/number_text.h"
#include "quenmark/controls/core/grid_model.h"
#include "review/phase_timing_record.h"

#include <algorithm>
#include <cmath>

namespace quenmark {

DataPage::DataPage(const DataTable& table, bool compression) : m_Table(table), m_Compression(compression)
{
    // The column comes first in each pair, so that the sort puts channels by their place in a row,
    // whatever order the channel map gives them.
    std::vector<std::pair<int, std::string>> numeric;
    for (const auto& [label, info] : table.GetChannels())
        if (info.column >= 0)
            numeric.emplace_back(info.column, label);
    std::sort(numeric.begin(), numeric.end());
    for (const auto& [column, label] : numeric) {
        m_Columns.push_back(column);
        m_Channels.push_back(label);
    }
}

std::vector<std::string> DataPage::Headings() const
{
    std::vector<std::string> headings{"Set", "Cycle", "Phase", "Repeat"};
    headings.insert(headings.end(), m_Channels.begin(), m_Channels.end());
    return headings;
}

std::string DataPage::CellText(size_t row, size_t column) const
{
    if (row >= m_Table.GetRowCount())
        return {};
    // The bookkeeping lists can be empty while the table has rows: without a cycle column, Cycle
    // and Phase are blank.
    const auto entry = [row](const std::vector<int>& values) {
        return row < values.size() ? orbisk::FormatInt(values[row]) : std::string();
    };
    switch (column) {
    case 0:
        return entry(m_Table.GetRowSets());
    case 1:
        return entry(m_Table.GetRowCycles());
    case 2:
        return row < m_Table.GetRowPhases().size()
                   ? std::string(review::PhaseWord(m_Table.GetRowPhases()[row], m_Compression))
                   : std::string();
    case 3:
        // A table without a repeat column is one repeat.
        return m_Table.GetRowRepeats().empty() ? "1" : entry(m_Table.GetRowRepeats());
    default:
        break;
    }
    // Columns 0 to 3 have returned above, so this cannot wrap below zero: grid column 6 is channel
    // 2.
    const size_t channel = column - kBookkeepingColumns;
    if (channel >= m_Columns.size())
        return {};
    const std::vector<double>& values = m_Table.GetRows()[row];
    const auto index = static_cast<size_t>(m_Columns[channel]);
    if (index >= values.size() || std::isnan(values[index]))
        return {};
    return orbisk::FormatGeneral(values[index], 6);
}

int DataPage::Column(const std::string& label) const
{
    const auto it = std::find(m_Channels.begin(), m_Channels.end(), label);
    return it == m_Channels.end() ? -1 : m_Columns[static_cast<size_t>(it - m_Channels.begin())];
}

std::string DataPage::TimeChannel() const
{
    for (size_t i = 0; i < m_Channels.size(); ++i)
        if (m_Table.GetChannels().at(m_Channels[i]).kind == ChannelTime)
            return m_Channels[i];
    return {};
}

std::string DataPage::DefaultChannel() const
{
    for (const std::string& label : m_Channels)
        if (m_Table.GetChannels().at(label).kind == ChannelForce)
            return label;
    // Without a force channel the first one that is not time is taken; a table of time alone gives
    // no label.
    const std::string time = TimeChannel();
    for (const std::string& label : m_Channels)
        if (label != time)
            return label;
    return {};
}

ChannelSeries DataPage::Series(const std::string& xLabel, const std::string& yLabel) const
{
    ChannelSeries series;
    const int x = Column(xLabel);
    const int y = Column(yLabel);
    if (x < 0 || y < 0)
        return series;
    for (const std::vector<double>& row : m_Table.GetRows()) {
        // A row too short for a column counts as NaN, so the one finite test below drops missing,
        // empty and infinite values alike, and x and y stay equally long.
        const double xv = static_cast<size_t>(x) < row.size() ? row[static_cast<size_t>(x)] : NAN;
        const double yv = static_cast<size_t>(y) < row.size() ? row[static_cast<size_t>(y)] : NAN;
        if (std::isfinite(xv) && std::isfinite(yv)) {
            series.x.push_back(xv);
            series.y.push_back(yv);
        }
    }
    return series;
}

void DataPage::FillHeadings(GridModel& grid) const
{
    const std::vector<std::string> headings = Headings();
    grid.DeleteAllItems();
    grid.SetColumnCount(static_cast<int>(headings.size()));
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    for (size_t col = 0; col < headings.size(); ++col)
        grid.SetItemText(0, static_cast<int>(col), headings[col]);
}

size_t DataPage::AppendRows(GridModel& grid, size_t count) const
{
    // The grid's rows less the heading are the data rows already shown: with 21 rows in the grid
    // and 25 in the table, a count of 10 adds rows 20 to 24 and returns 5.
    const size_t first = static_cast<size_t>(std::max(grid.GetRowCount() - 1, 0));
    const size_t last = std::min(first + count, RowCount());
    const int columns = grid.GetColumnCount();
    for (size_t row = first; row < last; ++row) {
        const int index = grid.InsertRow("");
        for (int col = 0; col < columns; ++col) {
            grid.SetItemText(index, col, CellText(row, static_cast<size_t>(col)));
            if (col != 2) // numbers to the right, the phase word to the left
                grid.SetItemFormat(index, col, grid.GetItemFormat(index, col) | DT_RIGHT);
        }
    }
    grid.SetModified(false);
    return last - first;
}

} // namespace quenmark
