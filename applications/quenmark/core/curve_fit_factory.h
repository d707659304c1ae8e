#pragma once

#include "quenmark/core/curve_fit.h"
#include "quenmark/core/data_table.h"

#include <memory>
#include <string>
#include <vector>

namespace quenmark {

// The fit of a kind code (0 linear, 1 and 2 polynomials of degree 2 and 3,
// 3 exponential, 4 logarithmic) made on the data; null for any other code.
std::unique_ptr<CurveFit> CreateCurveFit(int kind, std::vector<double> xData, std::vector<double> yData);

// A fit from the comma-split tokens of a "CURVEFIT," template line, refitted to
// the test's current data. Null when the line is skipped: too few fields, a
// filter the test does not have, no data in the range, or an unknown kind.
std::unique_ptr<CurveFit> ReadCurveFitTemplateLine(const std::vector<std::string>& tokens,
                                                   const DataTable& table);

} // namespace quenmark
