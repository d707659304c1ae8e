#pragma once

#include "quenmark/core/material_results.h"
#include "quenmark/core/tab_interfaces.h"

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
    // The export: the results of every panel, then the fits of every panel,
    // every field followed by "," and every line by CR LF.
    std::string FormatCsv() const;
    // Model, axis and fit names of every panel, for a comparison.
    TestResults GetTestResults() const;

private:
    std::vector<AxisPanelData> m_Panels;
};

} // namespace quenmark
