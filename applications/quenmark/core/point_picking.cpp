/*
 * Finds table rows for a clicked chart position, either an exact data row or one interpolated
 * between two rows. Interpolation collects row pairs whose x values enclose the click, widens the
 * distance between the rows until some pair does, and takes the pair whose mean y lies nearest.
 * Column -1 stands for an unknown channel throughout and leads to an empty result.
 */
#include "quenmark/core/point_picking.h"

#include "quenmark/core/data_table.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace quenmark {

namespace {

// A column outside the row gives NaN, which compares false with everything, so such a row neither
// encloses nor equals a value.
double At(std::span<const double> row, int column)
{
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)]
                                                                   : std::nan("");
}

// Accepts the ends in either order, since x may fall as well as rise from one row to the next.
bool Encloses(double a, double b, double x)
{
    return (a <= x && x <= b) || (b <= x && x <= a);
}

int ColumnOf(const DataTable& table, const std::string& name)
{
    const auto found = table.GetChannels().find(name);
    return found == table.GetChannels().end() ? -1 : found->second.column;
}

} // namespace

std::vector<RowPair> FindCrossings(const DataTable& table, int xColumn, double x, const ChartFilter& filter,
                                   int k)
{
    std::vector<RowPair> pairs;
    if (xColumn < 0 || k < 1)
        return pairs;
    // Adding k to i, rather than subtracting it from the row count, avoids unsigned wraparound
    // when k exceeds the number of rows.
    for (size_t i = 0; i + static_cast<size_t>(k) < table.GetRowCount(); ++i) {
        if (table.RowPassesFilter(i, filter) &&
            Encloses(At(table.GetRow(i), xColumn), At(table.GetRow(i + static_cast<size_t>(k)), xColumn), x))
            pairs.emplace_back(static_cast<int>(i), static_cast<int>(i) + k);
    }
    return pairs;
}

RowPair NearestSegment(const DataTable& table, int yColumn, double y, const std::vector<RowPair>& pairs)
{
    RowPair nearest{-1, -1};
    if (yColumn < 0)
        return nearest;
    double best = INFINITY;
    for (const RowPair& pair : pairs) {
        const double mean = (At(table.GetRow(static_cast<size_t>(pair.first)), yColumn) +
                             At(table.GetRow(static_cast<size_t>(pair.second)), yColumn)) /
                            2;
        const double distance = std::fabs(mean - y);
        // The first pair is taken whatever its distance, so a non-empty list gives a pair; the
        // strict comparison keeps the earlier one on a tie.
        if (nearest.first == -1 || distance < best) {
            best = distance;
            nearest = pair;
        }
    }
    return nearest;
}

std::vector<double> FindDataRowAt(const DataTable& table, int xColumn, int yColumn, double x, double y,
                                  const ChartFilter& filter)
{
    if (xColumn < 0 || yColumn < 0)
        return {};
    for (size_t i = 0; i < table.GetRowCount(); ++i) {
        const std::span<const double> row = table.GetRow(i);
        // Exact comparison suits values that were taken from the table itself; NaN matches
        // nothing.
        if (table.RowPassesFilter(i, filter) && At(row, xColumn) == x && At(row, yColumn) == y)
            return {row.begin(), row.end()};
    }
    return {};
}

std::vector<double> FindDataRowAt(const DataTable& table, const std::string& xName, const std::string& yName,
                                  double x, double y, const ChartFilter& filter)
{
    return FindDataRowAt(table, ColumnOf(table, xName), ColumnOf(table, yName), x, y, filter);
}

std::vector<double> PickInterpolatedPoint(const DataTable& table, const std::string& xName,
                                          const std::string& yName, double x, double y,
                                          const ChartFilter& filter)
{
    const int xColumn = ColumnOf(table, xName);
    const int yColumn = ColumnOf(table, yName);
    if (xName.empty() || yName.empty() || xColumn < 0 || table.GetRowCount() == 0)
        return {};
    // No pair can enclose an x outside every row's values: the widening search would find nothing.
    double low = INFINITY;
    double high = -INFINITY;
    // The range covers all rows, filtered or not. A NaN value leaves both bounds as they were
    // because of the argument order in min and max.
    for (size_t i = 0; i < table.GetRowCount(); ++i) {
        low = std::min(low, At(table.GetRow(i), xColumn));
        high = std::max(high, At(table.GetRow(i), xColumn));
    }
    // Written as a negation so that a NaN x is rejected too.
    if (!(x >= low && x <= high))
        return {};
    std::vector<RowPair> pairs;
    // Stops at the smallest row distance with a crossing; wider pairs are not considered even if
    // their mean y is nearer.
    for (size_t k = 1; k < table.GetRowCount() && pairs.empty(); ++k)
        pairs = FindCrossings(table, xColumn, x, filter, static_cast<int>(k));
    const RowPair pair = NearestSegment(table, yColumn, y, pairs);
    if (pair.first < 0)
        return {};
    const std::span<const double> first = table.GetRow(static_cast<size_t>(pair.first));
    const std::span<const double> second = table.GetRow(static_cast<size_t>(pair.second));
    const double xi = At(first, xColumn);
    const double xj = At(second, xColumn);
    // With equal x values the divisor becomes 1. The pair encloses x only if x equals them, so x -
    // xi is 0 and the first row's values result.
    const double d = xj != xi ? xj : xj + 1;
    std::vector<double> result(table.GetRow(0).size(), 0.0);
    // For x values 1 and 3 with channel values 10 and 30, a click at 2 gives 10 + 20 / 2 * 1 = 20.
    // Skipped channels keep the 0 set above.
    for (const auto& [name, channel] : table.GetChannels()) {
        const int c = channel.column;
        if (c < 0 || static_cast<size_t>(c) >= result.size() || channel.kind == ChannelRepeat ||
            channel.kind == ChannelSetName || channel.kind == ChannelCycle || channel.kind == -1)
            continue;
        if (c == xColumn)
            result[static_cast<size_t>(c)] = x;
        else if (c == yColumn)
            result[static_cast<size_t>(c)] = y;
        else
            result[static_cast<size_t>(c)] =
                At(first, c) + (At(second, c) - At(first, c)) / (d - xi) * (x - xi);
    }
    return result;
}

} // namespace quenmark
