#pragma once

#include "quenmark/core/material_results.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenmark {

// One axis panel of the Results tab: the axis's results as first computed and
// the curve fits chosen for it since, by name (byte-wise ascending).
struct AxisPanelData
{
    int axis = -1;
    std::string axisName;
    int model = -1;
    MaterialResults results;
    std::map<std::string, std::shared_ptr<const CurveFit>> fits;

    std::vector<std::string> GetCurveFitNames() const;
    // Its "RESULTS," line of the analysis template.
    std::string GetResultsLine() const;
};

} // namespace quenmark
