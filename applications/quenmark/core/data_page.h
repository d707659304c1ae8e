#pragma once

#include "quenmark/core/data_table.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quenmark {

class GridModel;

// x/y values of one channel against another, rows without both values left out.
struct ChannelSeries
{
    std::vector<double> x;
    std::vector<double> y;
};

// What the Data page shows of a test until the data view is built: the data
// table as a grid (set, cycle, phase and repeat of each row, then the numeric
// channels in file order) and one channel against time.
class DataPage
{
public:
    // `compression`: phase 1 reads "Compress" (a compression test), else "Stretch".
    DataPage(const DataTable& table, bool compression);

    static constexpr size_t kBookkeepingColumns = 4; // "Set", "Cycle", "Phase", "Repeat"

    std::vector<std::string> Headings() const;
    // The numeric channels by column, file order first.
    const std::vector<std::string>& ChannelLabels() const { return m_Channels; }
    size_t RowCount() const { return m_Table.GetRowCount(); }
    // A cell's text: numbers without the locale to 6 significant digits, an empty
    // value as an empty text.
    std::string CellText(size_t row, size_t column) const;

    // The time channel, and the channel shown against it at first: the first
    // force channel, else the first other channel. Empty when there is none.
    std::string TimeChannel() const;
    std::string DefaultChannel() const;
    ChannelSeries Series(const std::string& xLabel, const std::string& yLabel) const;

    // Sets up the grid with its heading row (cleared first).
    void FillHeadings(GridModel& grid) const;
    // Appends up to `count` further data rows; how many were added.
    size_t AppendRows(GridModel& grid, size_t count) const;

private:
    int Column(const std::string& label) const;

    const DataTable& m_Table;
    bool m_Compression;
    std::vector<std::string> m_Channels;
    std::vector<int> m_Columns; // row index of each channel
};

} // namespace quenmark
