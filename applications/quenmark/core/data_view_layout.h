#pragma once

#include "quenmark/core/chart_filter.h"
#include "quenmark/core/curve_fit.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenmark {

// The curve fits chosen per axis for the material results (axis -> fit names,
// in the order of the material-modelling wizard's list).
using CurveFitSelection = std::map<int, std::vector<std::string>>;

// The Data tab's saved set-up, as the analysis template gives it back: the
// axis pair of each graph, the chart-filter rows, the curve fits and the
// material-results selections (by material model).
struct DataViewLayout
{
    std::vector<std::pair<std::string, std::string>> axisPairs;
    std::vector<ChartFilter> chartFilters;
    std::vector<std::shared_ptr<const CurveFit>> curveFits;
    std::map<int, CurveFitSelection> resultsSelection;
};

} // namespace quenmark
