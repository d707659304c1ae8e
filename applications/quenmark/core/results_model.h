#pragma once

#include "quenmark/core/axis_panel_data.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenmark {

// What the Results tab shows, without its windows: the axis panels in the
// order they were made.
class ResultsModel
{
public:
    // The axis's results to its panel: a new panel the first time, else the
    // fits go to the axis's last panel (a fit of a name shown replaces it)
    // and its results and model stay. The index of that panel.
    size_t AddAxisResults(int model, const MaterialResults& results, int axis, const std::string& axisName,
                          const CurveFitList& fits);
    void RemoveAxisPanel(size_t index);
    void RemoveCurveFit(size_t panel, const std::string& name);

    const std::vector<AxisPanelData>& Panels() const { return m_Panels; }
    // The panels' "RESULTS," lines in panel order; empty without a panel.
    std::string GetResultsLines() const;
    // The export: the results of every panel, then (when there are any) the
    // fits of every panel, every field followed by "," and every line by CR LF.
    std::string FormatCsv() const;

private:
    std::vector<AxisPanelData> m_Panels;
};

} // namespace quenmark
