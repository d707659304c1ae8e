/*
 * Collects the results and curve fits of each axis in panels and turns them into template lines or
 * a CSV table. AddAxisResults finds or makes the axis's panel and files the fits there by name;
 * the formatting methods only read the panels. FormatCsv builds the table sideways: its rows are
 * fixed, and every panel or fit appends one cell to each row of its block.
 */
#include "quenmark/core/results_model.h"

#include "platform/csv_fields.h"
#include "quenmark/core/curve_fit.h"
#include "quenmark/core/results_texts.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <set>

namespace quenmark {

std::vector<std::string> AxisPanelData::GetCurveFitNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, fit] : fits)
        names.push_back(name);
    return names;
}

std::string AxisPanelData::GetResultsLine() const
{
    return FormatResultsLine(model, axis, GetCurveFitNames());
}

size_t ResultsModel::AddAxisResults(int model, const MaterialResults& results, int axis,
                                    const std::string& axisName, const CurveFitList& fits)
{
    // The panel count stands for "not found"; after the push_back below it is also the index of
    // the new panel.
    size_t index = m_Panels.size();
    for (size_t i = m_Panels.size(); i-- > 0;) {
        if (m_Panels[i].axis == axis) {
            index = i;
            break;
        }
    }
    if (index == m_Panels.size())
        m_Panels.push_back({axis, axisName, model, results, {}});
    // Null fits are skipped. A fit whose name is already there replaces the old one, since the
    // name is the key.
    for (const auto& fit : fits)
        if (fit)
            m_Panels[index].fits[fit->GetName()] = fit;
    return index;
}

void ResultsModel::RemoveAxisPanel(size_t index)
{
    if (index < m_Panels.size())
        m_Panels.erase(m_Panels.begin() + static_cast<std::ptrdiff_t>(index));
}

void ResultsModel::RemoveCurveFit(size_t panel, const std::string& name)
{
    if (panel < m_Panels.size())
        m_Panels[panel].fits.erase(name);
}

std::string ResultsModel::GetResultsLines() const
{
    std::string lines;
    for (const AxisPanelData& panel : m_Panels)
        lines += panel.GetResultsLine();
    return lines;
}

namespace {

// One row of the export. Plain cells go straight into the text; cells that may carry a unit wait
// in the list, because their heading comes first in the row and depends on all of them.
struct CsvLine
{
    std::string text;
    std::vector<ResultRow> named; // cells whose heading carries a unit, filled before Name

    void Add(const std::string& field) { text += orbisk::CsvField(field) + ","; }
    void AddNamed(const ResultRow& cell) { named.push_back(cell); }

    // The heading names the unit its values share, as the screen does; values
    // of different units name theirs one by one.
    void Name(const std::string& plain)
    {
        // A cell under the plain name, such as an "N/A", names no unit and so does not count as a
        // differing heading.
        std::set<std::string> headings;
        for (const ResultRow& cell : named)
            if (cell.name != plain)
                headings.insert(cell.name);
        // "Maximum Load (N)" alone becomes the heading as it is. Together with "Maximum Load (mN)"
        // the heading falls back to "Maximum Load" and the cells read "1.250 N" and "506.30 mN".
        Add(headings.size() == 1 ? *headings.begin() : plain);
        for (const ResultRow& cell : named) {
            const std::string unit = UnitOfLabel(cell.name);
            Add(headings.size() > 1 && !unit.empty() ? cell.value + " " + unit : cell.value);
        }
    }
};

} // namespace

std::string ResultsModel::FormatCsv() const
{
    // Row 0 is the axis, 1 to 6 the material results, 7 blank, 8 and 9 the fit's name and axis, 10
    // to 15 the fit's results, 16 blank.
    std::vector<CsvLine> lines(17);
    lines[0].Add("Axis");
    lines[8].Add("Curve Fit Name");
    lines[9].Add("Axis");
    for (int f = 1; f < 6; ++f)
        lines[static_cast<size_t>(10 + f)].Add(CurveFitResultName(f));

    for (const AxisPanelData& panel : m_Panels) {
        lines[0].Add(panel.axisName);
        // There is a row for every kind, present or not, so each panel fills one cell in each
        // result row and the columns stay aligned.
        const std::vector<ResultRow> results = MaterialResultRows(panel.results);
        for (size_t kind = 0; kind < results.size(); ++kind)
            lines[1 + kind].AddNamed(results[kind]);
        for (const auto& [name, fit] : panel.fits) {
            lines[8].Add(name);
            lines[9].Add(panel.axisName);
            const std::vector<ResultRow> rows = CurveFitResultRows(*fit);
            lines[10].AddNamed(rows[0]);
            // The panel leaves out the Repeat row of a fit over every repeat; the export says so.
            for (size_t f = 1; f < 6; ++f)
                lines[10 + f].Add(f < rows.size() ? ReplaceAll(rows[f].value, ",", "; ") : "All");
        }
    }
    // Only now are all cells known, so the headings can be settled.
    for (int kind = 0; kind < kMaterialResultKinds; ++kind)
        lines[static_cast<size_t>(1 + kind)].Name(MaterialResultName(kind));
    lines[10].Name(CurveFitResultName(0));
    // Without a fit the fits' headings would head empty rows.
    const bool anyFit = std::any_of(m_Panels.begin(), m_Panels.end(),
                                    [](const AxisPanelData& panel) { return !panel.fits.empty(); });
    if (!anyFit)
        lines.resize(8);
    std::string csv;
    for (const CsvLine& line : lines)
        csv += line.text + "\r\n";
    return csv;
}

} // namespace quenmark
