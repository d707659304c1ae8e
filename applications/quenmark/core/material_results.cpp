/*
 * Turns an axis's measured channels into a map of material results and passes them to the Results
 * tab with the curve fits chosen for that axis. ComputeMaterialResults drives this axis by axis
 * and saves the template at the end. A result that cannot be computed has no entry in the map, so
 * readers must check for a kind before using it; only BreakDetected is set in every case.
 */
#include "quenmark/core/material_results.h"

#include "quenmark/core/curve_fit_rows.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_view_core.h"

#include <array>

namespace quenmark {

std::string MaterialResultName(int kind)
{
    // The order must follow MaterialResultKind. A kind added without its name would leave a null
    // pointer at the end of the array, from which no string may be built.
    static const std::array<const char*, kMaterialResultKinds> names = {
        "Maximum Load",   "Maximum Stress",     "Maximum Strain",
        "Break Detected", "Maximum Elongation", "Ultimate Strength",
    };
    return kind >= 0 && kind < kMaterialResultKinds ? names[static_cast<size_t>(kind)] : "";
}

std::string CurveFitResultName(int index)
{
    static const std::array<const char*, 6> names = {
        "Modulus Of Elasticity", "R\u00b2", "Set", "Cycle", "Phase", "Repeat",
    };
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : "";
}

std::string MaterialModelName(int model)
{
    return model == kLinearElastic ? "Linear Elastic" : "";
}

namespace {

std::string WithUnit(int kind, const DataColumnInfo& channel)
{
    return MaterialResultName(kind) + " (" + UnitCodeToText(channel.unit) + ")";
}

} // namespace

MaterialResults ComputeAxisResults(const DataTable& table, int axis)
{
    MaterialResults results;
    // Both the column and a maximum are required: a channel may exist without holding a value.
    // Strain is a ratio, so it is added with its bare name and unit -1.
    const auto addMaximum = [&](int resultKind, int channelKind, bool withUnit) {
        const DataColumnInfo channel = table.FindChannelByAxisKind(axis, channelKind);
        const std::optional<double> maximum = table.GetChannelMaximum(axis, channelKind);
        if (channel.column >= 0 && maximum)
            results[resultKind] = {withUnit ? WithUnit(resultKind, channel) : MaterialResultName(resultKind),
                                   *maximum, withUnit ? channel.unit : -1};
    };
    addMaximum(MaximumLoad, ChannelForce, true);
    addMaximum(MaximumStress, ChannelStress, true);
    addMaximum(MaximumStrain, ChannelStrain, false);

    const int breakRow = table.FindBreakRow(axis);
    results[BreakDetected] = {MaterialResultName(BreakDetected), breakRow == -1 ? 0.0 : 1.0};
    // The remaining two kinds are read from the break row, so without a break they stay absent
    // even when their channels exist.
    if (breakRow == -1)
        return results;
    const std::span<const double> row = table.GetRow(static_cast<size_t>(breakRow));
    const auto addAtBreak = [&](int resultKind, int channelKind) {
        const DataColumnInfo channel = table.FindChannelByAxisKind(axis, channelKind);
        // The row's own length is checked as well, which keeps the index inside the span if the
        // row is shorter than the column number.
        if (channel.column >= 0 && static_cast<size_t>(channel.column) < row.size())
            results[resultKind] = {WithUnit(resultKind, channel), row[static_cast<size_t>(channel.column)],
                                   channel.unit};
    };
    addAtBreak(MaximumElongation, ChannelSize);
    addAtBreak(UltimateStrength, ChannelStress);
    return results;
}

CurveFitList FindCurveFits(const CurveFitRows& fitTable, const std::vector<std::string>& names)
{
    CurveFitList fits;
    // Looping over the names first gives the result their order. A name listed twice yields its
    // fit twice, and rows without a fit are passed over.
    for (const std::string& name : names) {
        for (const CurveFitRow& row : fitTable.Rows()) {
            if (row.fit && row.fit->GetName() == name) {
                fits.push_back(row.fit);
                break;
            }
        }
    }
    return fits;
}

void ComputeMaterialResults(CQuenmarkDoc& document, const CurveFitRows& fitTable, int model,
                            const CurveFitSelection& selection, bool showResults)
{
    // The axis count is read again after each hand-over.
    for (int axis = 0; model == kLinearElastic && axis < document.GetAxisCount(); ++axis) {
        const auto chosen = selection.find(axis);
        // An axis without a selection still gets its results, with an empty list of fits.
        const CurveFitList fits =
            chosen == selection.end() ? CurveFitList{} : FindCurveFits(fitTable, chosen->second);
        const MaterialResults results = ComputeAxisResults(document.Test().GetDataTable(), axis);
        if (CQuenmarkViewCore* view = document.GetMainView())
            view->ShowAxisResults(model, results, axis, fits, showResults);
    }
    // Whatever the model: the template keeps what the Results tab shows.
    document.SaveTestAnalysisTemplate();
}

} // namespace quenmark
