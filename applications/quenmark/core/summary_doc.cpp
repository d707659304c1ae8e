/*
 * Pools the results of several tests, axis by axis, into statistics rows, table cells and export
 * text. BuildPanel drives the work: BuildSummaryRows gathers fit moduli through CollectLegend and
 * material results through FindPanel, PoolResults reconciles their units, MakeRow computes the
 * statistics and SummaryRowCells turns them into text. A document yields no rows until it has
 * tests, and no fits until InitComparison supplies an axis count.
 */
#include "quenmark/core/summary_doc.h"

#include "platform/csv_fields.h"
#include "quenmark/core/curve_fit.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/core/summary_statistics.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <set>

namespace quenmark {

namespace {

// A unit and its size in the base unit of its quantity (N, mm, MPa).
struct UnitScale
{
    int base = -1;
    double factor = 1;
};

// Multiplying a value by the factor gives it in the base unit. A unit not listed here gets base
// -1, which PoolResults takes as not convertible.
UnitScale ScaleOf(int unit)
{
    switch (unit) {
    case UnitMicronewtons:
        return {UnitNewtons, 1e-6};
    case UnitMillinewtons:
        return {UnitNewtons, 1e-3};
    case UnitNewtons:
        return {UnitNewtons, 1};
    case UnitKilonewtons:
        return {UnitNewtons, 1e3};
    case UnitMicrometres:
        return {UnitMillimetres, 1e-3};
    case UnitMillimetres:
        return {UnitMillimetres, 1};
    case UnitKPa:
        return {UnitMPa, 1e-3};
    case UnitMPa:
        return {UnitMPa, 1};
    default:
        return {};
    }
}

// The values of one result kind and the row's name: as they are when the
// tests share a unit, else in the base unit of their common quantity.
std::pair<std::vector<double>, std::string> PoolResults(int kind, const std::vector<MaterialResult>& results)
{
    std::vector<double> values;
    for (const MaterialResult& result : results)
        values.push_back(result.value);
    // front() needs at least one result; BuildSummaryRows skips a kind without any before it calls
    // this.
    const bool sameUnit = std::all_of(results.begin(), results.end(), [&](const MaterialResult& r) {
        return r.unit == results.front().unit;
    });
    const int base = ScaleOf(results.front().unit).base;
    const bool convertible =
        base != -1 && std::all_of(results.begin(), results.end(),
                                  [&](const MaterialResult& r) { return ScaleOf(r.unit).base == base; });
    // Tested before any conversion, so two tests in mN stay in mN under the first one's display
    // name, and a unit without a scale is no obstacle when all share it.
    if (sameUnit)
        return {values, results.front().displayName};
    // Without a common base the raw numbers are pooled, and the bare kind name claims no unit for
    // them.
    if (!convertible)
        return {values, MaterialResultName(kind)};
    // values[i] came from results[i], so each value gets its own factor: 500 mN and 1.5 N become
    // 0.5 and 1.5.
    for (size_t i = 0; i < results.size(); ++i)
        values[i] *= ScaleOf(results[i].unit).factor;
    return {values, MaterialResultName(kind) + " (" + UnitCodeToText(base) + ")"};
}

SummaryRow MakeRow(int index, std::string name, const std::vector<double>& values, bool breakRow)
{
    SummaryRow row;
    row.resultIndex = index;
    row.name = std::move(name);
    // The mean is set before the deviation, which is taken about it. In the break row it is only
    // the -1 marker, so the deviation there has no meaning and SummaryRowCells prints "N/A"
    // instead.
    row.mean = breakRow ? -1.0 : ComputeMean(values);
    row.note = breakRow ? CountBrokenTests(values) : std::string();
    row.standardDeviation = ComputeStandardDeviation(values, row.mean);
    row.minimum = ComputeMinimum(values);
    row.maximum = ComputeMaximum(values);
    row.sampleSize = static_cast<int>(values.size());
    return row;
}

bool IsPlainAxisLetter(const std::string& name)
{
    return name == "X" || name == "Y" || name == "Z";
}

} // namespace

std::vector<std::string> SummaryHeaderCells(const std::string& title)
{
    return {title, "Average (Mean)", "Standard Deviation", "Sample Size", "Minimum Value", "Maximum Value"};
}

std::vector<std::string> SummaryRowCells(const SummaryRow& row)
{
    const std::string size = std::to_string(row.sampleSize);
    // The index alone decides this, so the modulus row's index 0 has to stay different from
    // BreakDetected.
    if (row.resultIndex == BreakDetected)
        return {row.name, row.note, "N/A", size, "N/A", "N/A"};
    return {row.name, NumberText(row.mean),    row.sampleSize > 1 ? NumberText(row.standardDeviation) : "N/A",
            size,     NumberText(row.minimum), NumberText(row.maximum)};
}

std::string SummaryPanelData::GetExportText() const
{
    // The tests are joined into one string first, as "T1:Fit1 T2:Fit2 ", so that CsvField treats
    // them as a single cell.
    std::string tests;
    for (const TestSelection& test : selection) {
        tests += test.testName + ":";
        for (const std::string& fit : test.curveFits)
            tests += fit + " ";
    }
    std::string text = "Tests," + orbisk::CsvField(tests) + "\r\nAxis," + orbisk::CsvField(title) + "\r\n";
    for (const std::vector<std::string>& line : table) {
        for (const std::string& cell : line)
            text += orbisk::CsvField(cell) + ",";
        text += "\r\n";
    }
    return text;
}

void SummaryDoc::InitComparison(const std::filesystem::path& exportFolder, ComparableTestMap tests,
                                TestSelectionList selection, const int* axisCountSource)
{
    m_ExportFolder = exportFolder;
    // Only the pointer is kept: the count it points to must outlive every later call that reads it
    // through GetAxisCount.
    m_AxisCountSource = axisCountSource;
    SetComparison(std::move(tests), std::move(selection));
}

void SummaryDoc::SetComparison(ComparableTestMap tests, TestSelectionList selection)
{
    m_Tests = std::move(tests);
    m_Selection = std::move(selection);
}

int SummaryDoc::GetAxisCount() const
{
    return m_AxisCountSource ? std::max(0, *m_AxisCountSource) : 0;
}

// Matches the panel's own axis number, not its position in the list. The pointer leads into
// m_Tests, so it must not be kept across SetComparison.
const AxisPanelData* SummaryDoc::FindPanel(const std::string& testName, int axis) const
{
    const auto test = m_Tests.find(testName);
    if (test == m_Tests.end())
        return nullptr;
    for (const AxisPanelData& panel : test->second)
        if (panel.axis == axis)
            return &panel;
    return nullptr;
}

std::vector<std::pair<std::string, std::shared_ptr<const CurveFit>>> SummaryDoc::CollectLegend(int axis) const
{
    std::vector<std::pair<std::string, std::shared_ptr<const CurveFit>>> legend;
    // Bounds the fits by the current axis count, so without a count source no axis has fits.
    // Material results are looked up without this check.
    if (axis < 0 || axis >= GetAxisCount())
        return legend;
    for (const TestSelection& test : m_Selection) {
        const AxisPanelData* panel = FindPanel(test.testName, axis);
        if (!panel)
            continue;
        for (const std::string& name : test.curveFits) {
            // A test's selection lists fit names without their axis; a name this panel lacks
            // belongs elsewhere and is passed over, which is what limits the legend to one axis.
            const auto fit = panel->fits.find(name);
            if (fit != panel->fits.end() && fit->second)
                legend.emplace_back(test.testName + " " + name, fit->second);
        }
    }
    return legend;
}

CurveFitList SummaryDoc::CollectCurveFits(int axis) const
{
    CurveFitList fits;
    // The legend is a temporary that lives until the loop ends, so its pointers can be moved out.
    for (auto& [entry, fit] : CollectLegend(axis))
        fits.push_back(std::move(fit));
    return fits;
}

std::vector<SummaryRow> SummaryDoc::BuildSummaryRows(int axis) const
{
    std::vector<SummaryRow> rows;
    if (m_Tests.empty())
        return rows;
    std::vector<double> moduli;
    std::set<std::string> units;
    for (const auto& fit : CollectCurveFits(axis)) {
        const std::vector<double> coefficients = fit->GetCoefficients();
        // A fit without coefficients adds neither a value nor a unit, so it leaves the sample size
        // unchanged.
        if (!coefficients.empty()) {
            moduli.push_back(coefficients.front());
            units.insert(ModulusUnit(*fit));
        }
    }
    if (!moduli.empty()) {
        // A fit without a unit puts an empty string in the set. "MPa" beside "" therefore counts
        // as two units, and the row stays unnamed although its values are still pooled.
        const bool named = units.size() == 1 && !units.begin()->empty();
        rows.push_back(
            MakeRow(0, named ? CurveFitResultName(0) + " (" + *units.begin() + ")" : CurveFitResultName(0),
                    moduli, false));
    }

    // Walking the kinds in number order fixes the row order, whatever order the tests were
    // selected in.
    for (int kind = 0; kind < kMaterialResultKinds; ++kind) {
        std::vector<MaterialResult> results;
        for (const TestSelection& test : m_Selection) {
            const AxisPanelData* panel = FindPanel(test.testName, axis);
            if (!panel)
                continue;
            const auto result = panel->results.find(kind);
            if (result != panel->results.end())
                results.push_back(result->second);
        }
        if (results.empty())
            continue;
        auto [values, name] = PoolResults(kind, results);
        rows.push_back(MakeRow(kind, std::move(name), values, kind == BreakDetected));
    }
    return rows;
}

// Looks at all compared tests in name order, selected or not, and skips those with no panel or an
// empty name on the axis.
std::string SummaryDoc::GetAxisTitle(int axis) const
{
    std::string title;
    for (const auto& [name, panels] : m_Tests) {
        const AxisPanelData* panel = FindPanel(name, axis);
        if (!panel || panel->axisName.empty())
            continue;
        title = panel->axisName;
        if (!IsPlainAxisLetter(title))
            return title;
    }
    return title;
}

std::optional<SummaryPanelData> SummaryDoc::BuildPanel(int axis) const
{
    const std::vector<SummaryRow> rows = BuildSummaryRows(axis);
    if (rows.empty())
        return std::nullopt;
    SummaryPanelData panel;
    panel.axis = axis;
    panel.title = GetAxisTitle(axis);
    panel.selection = m_Selection;
    panel.table.push_back(SummaryHeaderCells(panel.title));
    for (const SummaryRow& row : rows)
        panel.table.push_back(SummaryRowCells(row));
    // Entry and fit are appended together, which keeps legend[i] the label of fits[i].
    for (auto& [entry, fit] : CollectLegend(axis)) {
        panel.legend.push_back(entry);
        panel.fits.push_back(std::move(fit));
    }
    return panel;
}

} // namespace quenmark
