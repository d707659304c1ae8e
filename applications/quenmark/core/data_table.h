#pragma once

#include "platform/uninitialized_allocator.h"
#include "quenmark/core/chart_filter.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/specimen_dimensions.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenmark {

struct ReadMemory;

// One set of the data table's first repeat.
struct SetSummary
{
    int lastCycle = 0;    // as written in the file
    std::set<int> phases; // phase codes that occur in the set
    std::string setName;
    int setNumber = 0; // from 1
};

// x/y pairs of the rows a curve fit is made on, or why there are none.
struct FitData
{
    std::vector<double> x;
    std::vector<double> y;
    std::string error; // a message for the user; empty when the names were found
};

// The row of a graph's data nearest to a click.
struct NearestPoint
{
    double x = 0;
    double y = 0;
    int32_t row = 0; // -1 when no row can be found
};

// The data table of a stored test ("<test>Data.csv", comma-separated, or
// "<test>Data.xls", tab-separated): a descriptor per column, the numeric values
// of each line, and per line its repeat, cycle, phase and set. Every row has one
// value per numeric column: values a short line lacks are NaN, surplus fields
// are ignored, a field that is no number is NaN. Texts (labels, set names) are
// UTF-8 whichever platform wrote the file. What could not be read as written is
// kept as findings for the user.
class DataTable
{
public:
    // Longer lines are no data: they are not read (and take no memory beyond the file's).
    static constexpr size_t kLongestLine = 1024 * 1024;
    // Larger magnitudes are read as written but told at open.
    static constexpr double kLargestValue = 1e15;

    // Replaces the table; false (table unchanged) when the file cannot be opened.
    // `axisNames` are the controller's axis names (empty without an axis table).
    // The separator follows the file's extension (SeparatorOf).
    bool Read(const std::filesystem::path& path, const std::vector<std::string>& axisNames);
    // Replaces the table with the one `text` holds.
    void ReadText(std::string_view text, char separator, const std::vector<std::string>& axisNames);
    // Tab for a ".xls" data file (any case), else comma.
    static char SeparatorOf(const std::filesystem::path& path);

    // What the last read found wrong, one sentence each: lines too long to
    // read, rows without one value per column, values that are no numbers
    // (each kind with its count and first line), a table without rows.
    const std::vector<std::string>& GetReadFindings() const { return m_ReadFindings; }

    // Display label -> descriptor, in label order.
    const std::map<std::string, DataColumnInfo>& GetChannels() const { return m_Channels; }
    // The label of every header column, in file order.
    const std::vector<std::string>& GetColumnLabels() const { return m_ColumnLabels; }
    // The values of a row below GetRowCount(), one per numeric column and
    // derived channel; every row has as many.
    std::span<const double> GetRow(size_t row) const
    {
        return {m_Values.data() + row * m_RowWidth, m_RowWidth};
    }
    size_t GetRowCount() const { return m_RowCount; }
    // Per row; empty when the table has no repeat (cycle) column.
    const std::vector<int>& GetRowRepeats() const { return m_RowRepeat; }
    const std::vector<int>& GetRowCycles() const { return m_RowCycle; }
    const std::vector<int>& GetRowPhases() const { return m_RowPhase; }
    // Per row, from 1.
    const std::vector<int>& GetRowSets() const { return m_RowSet; }
    const std::vector<SetSummary>& GetSetSummaries() const { return m_SetSummaries; }
    int GetMaxRepeat() const { return m_MaxRepeat; }

    // The first descriptor (label order) that matches; a default one (column -1) when none does.
    DataColumnInfo FindChannelByKind(int kind) const;
    DataColumnInfo FindChannelByAxisKind(int axis, int kind) const;
    DataColumnInfo FindChannelByAxisKindUnit(int axis, int kind, int unit) const;
    // One more than the highest axis of the channels; 0 without channels.
    int GetChannelAxisCount() const;

    // First row whose value in `column` is at least x; -1 when none or column -1.
    int FindRowAtValue(double x, int column) const;
    // A filter's choices read once: asked of each of a long test's rows, the
    // filter's words took longer to read than the rows' numbers.
    struct RowSelection
    {
        explicit RowSelection(const ChartFilter& filter);

        bool visible = false;
        int setNumber = 0; // 0 = any set
        std::optional<int> phase;
        std::optional<int> cycle;
        std::optional<int> repeat;
    };
    bool RowPassesFilter(size_t row, const ChartFilter& filter) const;
    bool RowPassesFilter(size_t row, const RowSelection& selection) const;
    // Largest finite value of that channel over all rows; none without the
    // channel or without such a value.
    std::optional<double> GetChannelMaximum(int axis, int kind) const;
    // Whether a filter read from an analysis template names a set, cycle, phase
    // and repeat this test has.
    bool FilterFitsProtocol(const ChartFilter& filter) const;

    // Adds (or recomputes) stress from force, strain from displacement and
    // measured strain as a ratio from percent, per axis.
    void UpdateDerivedChannels(const SpecimenDimensions& dimensions,
                               const std::vector<std::string>& axisNames);

    // The rows with start x <= x <= end x that pass at least one of the filters.
    // Fewer than two rows give empty lists.
    FitData CollectFitData(const std::string& xName, const std::string& yName, double startX, double endX,
                           const std::vector<ChartFilter>& filters) const;

    // The row nearest to (x, y) among the rows that pass a filter and lie
    // within x ± f × the x channel's largest value, f starting at 0.01 and
    // doubling until some row does. Unknown names answer row 0; no passing
    // row, or no positive largest value, answers row -1.
    NearestPoint FindNearestPoint(const std::string& xName, const std::string& yName, double x, double y,
                                  const std::vector<ChartFilter>& filters) const;
    // Where the specimen broke: the row before the first whose force (kind 10)
    // of the axis lies within 5 % of the peak force after a fall of more than
    // 20 % of the peak. -1 when none does, the peak is 0 or the axis has no force
    // or displacement.
    int FindBreakRow(int axis) const;

private:
    void ReadText(std::string_view text, char separator, const std::vector<std::string>& axisNames,
                  ReadMemory& memory);
    int RowCycle(size_t row) const;
    int RowPhase(size_t row) const;
    int RowRepeat(size_t row) const;
    std::span<double> Row(size_t row) { return {m_Values.data() + row * m_RowWidth, m_RowWidth}; }
    // The column of a derived channel, added to every row when it is new.
    int DerivedColumn(int axis, int kind, int unit, const std::vector<std::string>& axisNames);

    std::map<std::string, DataColumnInfo> m_Channels;
    std::vector<std::string> m_ColumnLabels;
    // The rows one after another, m_RowWidth values each: one block for a
    // long test's hundred thousand rows, each written whole by the thread
    // that reads it.
    std::vector<double, orbisk::UninitializedAllocator<double>> m_Values;
    size_t m_RowWidth = 0;
    size_t m_RowCount = 0;
    std::vector<int> m_RowRepeat;
    std::vector<int> m_RowCycle;
    std::vector<int> m_RowPhase;
    std::vector<int> m_RowSet;
    std::vector<SetSummary> m_SetSummaries;
    int m_MaxRepeat = 1;
    std::vector<std::string> m_ReadFindings;
};

} // namespace quenmark
