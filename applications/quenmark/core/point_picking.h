#pragma once

#include "quenmark/core/chart_filter.h"

#include <string>
#include <utility>
#include <vector>

namespace quenmark {

class DataTable;

using RowPair = std::pair<int, int>;

// The row pairs (i, i + k) whose row i passes the filter and whose x values
// (in `xColumn`) enclose x, ends included, in increasing i.
std::vector<RowPair> FindCrossings(const DataTable& table, int xColumn, double x, const ChartFilter& filter,
                                   int k);
// The pair whose mean y (in `yColumn`) is nearest to y, the earlier on a tie;
// (-1, -1) for column -1 or no pairs.
RowPair NearestSegment(const DataTable& table, int yColumn, double y, const std::vector<RowPair>& pairs);
// The first row that passes the filter with exactly these x and y values;
// empty when none or a column is -1.
std::vector<double> FindDataRowAt(const DataTable& table, int xColumn, int yColumn, double x, double y,
                                  const ChartFilter& filter);
// The same by channel names: empty when either name is not a channel.
std::vector<double> FindDataRowAt(const DataTable& table, const std::string& xName, const std::string& yName,
                                  double x, double y, const ChartFilter& filter);
// A row interpolated on x between the nearest enclosing pair of rows (pairs one
// row apart first, then two, ...): x and y as clicked, every other measured
// channel interpolated (repeat, set name and cycle stay 0). Empty when a name
// is not a channel or no pair encloses x.
std::vector<double> PickInterpolatedPoint(const DataTable& table, const std::string& xName,
                                          const std::string& yName, double x, double y,
                                          const ChartFilter& filter);

} // namespace quenmark
