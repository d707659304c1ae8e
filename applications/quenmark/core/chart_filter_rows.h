#pragma once

#include "quenmark/core/chart_filter.h"
#include "quenmark/core/test_phase_names.h"

#include <set>
#include <string>
#include <vector>

namespace quenmark {

class DataTable;
class SeriesColorPool;

// The chart-filter table without its grid: one ChartFilter per row with the
// option lists its Set, Cycle, Phase and Repeat choices offer, and the colour
// swatch it took from the pool. Rows are numbered as in the grid: row 0 is the
// heading, data rows are 1 to GetRowCount() - 1; other row numbers are ignored.
class ChartFilterRows
{
public:
    // Columns of the table.
    static constexpr int kVisibleColumn = 0;
    static constexpr int kSetColumn = 1;
    static constexpr int kCycleColumn = 2;
    static constexpr int kPhaseColumn = 3;
    static constexpr int kRepeatColumn = 4;
    static constexpr int kKeyColumn = 5;
    static constexpr int kOptionsColumn = 6;
    static constexpr int kColumnCount = 7;
    static const std::vector<std::string>& Headings();

    // The test's sets and repeats give the option lists. Neither the table nor
    // the pool is owned; both outlive the rows.
    ChartFilterRows(const DataTable& table, SeriesColorPool& pool, PhaseNameFunction phaseName);

    // The four lists, each starting with "All": the set names, cycles 1 up to
    // the largest cycle count, the phases used by any set (in code order), and
    // repeats 1 up to the repeat count.
    void BuildOptionLists();
    const std::vector<std::string>& GetOptions(int column) const;
    // A row's own list for a column (its Cycle and Phase lists narrow to the chosen set).
    const std::vector<std::string>& GetRowOptions(int row, int column) const;
    // The Repeat column is hidden while the test has one repeat.
    bool IsRepeatHidden() const;

    int GetRowCount() const { return static_cast<int>(m_Rows.size()) + 1; }
    // A visible row in the pool's next colour, every choice "All".
    void AddRow();
    void AddFilter(const ChartFilter& filter);
    // Writes a filter into a row (its option lists stay) and recolours every row.
    void SetRow(const ChartFilter& filter, int row);
    // Replaces every row by one row per filter.
    void SetFilters(const std::vector<ChartFilter>& filters);
    // Deletes the rows, the highest first, each giving its colour back.
    void DeleteRows(const std::set<int>& rows);
    // Every row gives back its swatch colour and takes its line's colour.
    void RefreshRowColors();

    ChartFilter GetFilter(int row) const;
    std::vector<ChartFilter> GetVisibleFilters() const;
    // The first row whose filter matches; -1 when none.
    int FindFilter(const ChartFilter& filter) const;
    void SetVisible(int row, bool visible);
    ColorRef GetSwatch(int row) const;
    LineSettings GetLineSettings(int row) const;
    void SetLineSettings(int row, const LineSettings& settings);

    // A choice made in a row's Set, Cycle, Phase or Repeat cell (its text);
    // for the Set cell the entry's index too.
    void SetText(int row, int column, const std::string& text);
    std::string GetText(int row, int column) const;
    // After entry `index` was chosen in a row's Set cell: "All" gives back the
    // full lists, set k narrows Cycle and Phase to that set's. 0, or -1 (nothing
    // changed) when no set has that index.
    int OnSetChosen(int index, int row);

    // The FILTER lines of every row, in order.
    std::string ToFilterLines() const;

private:
    struct Row
    {
        ChartFilter filter;
        ColorRef swatch = 0;
        std::vector<std::string> cycleOptions;
        std::vector<std::string> phaseOptions;
    };
    bool IsDataRow(int row) const { return row >= 1 && row < GetRowCount(); }
    Row& At(int row) { return m_Rows[static_cast<size_t>(row - 1)]; }
    const Row& At(int row) const { return m_Rows[static_cast<size_t>(row - 1)]; }
    std::vector<std::string> PhaseOptions(const std::set<int>& codes) const;

    const DataTable& m_Table;
    SeriesColorPool& m_Pool;
    PhaseNameFunction m_PhaseName;
    std::vector<std::string> m_SetOptions;
    std::vector<std::string> m_CycleOptions;
    std::vector<std::string> m_PhaseOptions;
    std::vector<std::string> m_RepeatOptions;
    std::vector<Row> m_Rows;
};

// "All", then "1" up to `count`.
std::vector<std::string> NumberOptions(int count);

} // namespace quenmark
