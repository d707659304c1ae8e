/*
 * Computes the descriptive statistics behind the comparison rows, each function working on its own
 * from a plain list of values and answering an empty list without reading it.
 */
#include "quenmark/core/summary_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quenmark {

double ComputeMean(const std::vector<double>& values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The caller passes the mean so that it is not computed twice; another number gives the spread
// about that number instead.
double ComputeStandardDeviation(const std::vector<double>& values, double mean)
{
    if (values.size() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    double sum = 0;
    for (const double value : values)
        sum += (value - mean) * (value - mean);
    return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

double ComputeMinimum(const std::vector<double>& values)
{
    return values.empty() ? -1.0 : *std::min_element(values.begin(), values.end());
}

double ComputeMaximum(const std::vector<double>& values)
{
    return values.empty() ? -1.0 : *std::max_element(values.begin(), values.end());
}

std::string CountBrokenTests(const std::vector<double>& values)
{
    // Compares exactly with 1.0, so {0.5, 1.0, 1.0} gives "2/3 Tests Broke".
    const auto broken = std::count(values.begin(), values.end(), 1.0);
    return std::to_string(broken) + "/" + std::to_string(values.size()) + " Tests Broke";
}

} // namespace quenmark
