/*
 * Turns material results and curve fits into name and value rows for tables, and into the
 * "RESULTS" line of a template. The row functions put each row at the index of its kind, with
 * "N/A" for a value that is missing or has no meaning, so callers can address rows by number. The
 * modulus row takes its number from the fit's slope and its unit from the axis labels.
 */
#include "quenmark/core/results_texts.h"

#include "quenmark/core/chart_filter.h"
#include "quenmark/core/curve_fit.h"
#include "quenmark/core/linear_curve_fit.h"
#include "quenmark/core/template_fields.h"
#include "quenmark/core/text_helpers.h"

#include <set>

namespace quenmark {

std::string JoinWithCommas(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += text + ",";
    if (!joined.empty())
        joined.pop_back();
    return joined;
}

std::vector<ResultRow> MaterialResultRows(const MaterialResults& results)
{
    std::vector<ResultRow> rows;
    // Walks the kinds, not the map, so that the row index equals the kind even when results are
    // missing; the CSV export relies on this.
    for (int kind = 0; kind < kMaterialResultKinds; ++kind) {
        const auto it = results.find(kind);
        if (it == results.end())
            rows.push_back({MaterialResultName(kind), "N/A"});
        else if (kind == BreakDetected)
            rows.push_back({it->second.displayName, BoolToText(it->second.value != 0.0)});
        else
            rows.push_back({it->second.displayName, NumberText(it->second.value)});
    }
    return rows;
}

namespace {

std::string ModulusText(const CurveFit& fit)
{
    // Only a line has a slope; the first coefficient of the other models is no modulus.
    if (!dynamic_cast<const LinearCurveFit*>(&fit) || !fit.HasCoefficients())
        return "N/A";
    // The check above also guards front(), which must not be called on an empty list.
    return NumberText(fit.GetCoefficients().front());
}

std::string WithUnit(const std::string& name, const std::string& unit)
{
    return unit.empty() ? name : name + " (" + unit + ")";
}

std::string JoinSet(const std::set<std::string>& texts)
{
    return JoinWithCommas({texts.begin(), texts.end()});
}

} // namespace

// Slope is y over x: "MPa" over no unit gives "MPa", "MPa" over "mm" gives "MPa/mm", and no unit
// over "mm" gives "1/mm".
std::string ModulusUnit(const CurveFit& fit)
{
    const std::string stress = UnitOfLabel(fit.GetYAxisName());
    const std::string strain = UnitOfLabel(fit.GetXAxisName());
    if (strain.empty())
        return stress;
    return (stress.empty() ? "1" : stress) + "/" + strain;
}

std::vector<ResultRow> CurveFitResultRows(const CurveFit& fit)
{
    // Sets drop duplicates and sort as text, so cycle "10" comes before "2".
    std::set<std::string> sets, cycles, phases, repeats;
    for (const ChartFilter& filter : fit.GetChartFilters()) {
        sets.insert(filter.setName);
        cycles.insert(filter.cycle);
        phases.insert(filter.phase);
        repeats.insert(filter.repeat);
    }
    std::vector<ResultRow> rows = {
        {WithUnit(CurveFitResultName(0), ModulusUnit(fit)), ModulusText(fit)},
        {CurveFitResultName(1), fit.GetRSquaredText(kRSquaredDecimals)},
        {CurveFitResultName(2), JoinSet(sets)},
        {CurveFitResultName(3), JoinSet(cycles)},
        {CurveFitResultName(4), JoinSet(phases)},
    };
    const std::string repeatText = JoinSet(repeats);
    // Exactly "All" drops the row; a mix such as "1,All" keeps it. It has to be the last row, or
    // leaving it out would shift the index of others.
    if (repeatText != "All")
        rows.push_back({CurveFitResultName(5), repeatText});
    return rows;
}

std::string FormatResultsLine(int model, int axis, const std::vector<std::string>& fitNames)
{
    std::vector<std::string> fields = {"RESULTS", std::to_string(model), std::to_string(axis)};
    for (const std::string& name : fitNames)
        fields.push_back(TemplateField(name));
    return JoinWithCommas(fields) + "\n";
}

} // namespace quenmark
