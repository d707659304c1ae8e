#pragma once

#include <string>
#include <vector>

namespace quenmark {

// Descriptive statistics of a comparison's values.
double ComputeMean(const std::vector<double>& values);
// The sample standard deviation (divisor n - 1) about `mean`, summed over the
// deviations from it so that values far from zero keep their precision; not a
// number for fewer than two values.
double ComputeStandardDeviation(const std::vector<double>& values, double mean);
// The smallest / largest value; -1 for no values.
double ComputeMinimum(const std::vector<double>& values);
double ComputeMaximum(const std::vector<double>& values);
// "<k>/<n> Tests Broke": k values exactly 1 of n.
std::string CountBrokenTests(const std::vector<double>& values);

} // namespace quenmark
