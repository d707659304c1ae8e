/*
 * Turns the text and graph clicks of a curve-fit dialog into a checked range, then into a fit.
 * Clicks fill the start or end text depending on the pick mode, and both points must share a
 * graph. Validate parses the texts and returns an ordered range or the first failure.
 * CreateCurveFitFor takes that range, collects the matching rows and hands out a fit only once it
 * has been computed and labelled.
 */
#include "quenmark/core/add_curve_fit_form.h"

#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/curve_fit_rows.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quenmark {

std::optional<double> LeadingNumber(const std::string& text)
{
    size_t at = 0;
    // std::from_chars does not skip blanks itself.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' ||
                                text[at] == '\f' || text[at] == '\v'))
        ++at;
    bool negative = false;
    // The sign is read by hand because std::from_chars accepts a minus but no plus.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Rejects a second sign, since std::from_chars would otherwise read "+-5" as -5.
    if (at >= text.size() || text[at] == '+' || text[at] == '-')
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // An overflowing number such as "1e999" sets ec and counts as no number.
    if (ec != std::errc() || end == text.data() + at)
        return std::nullopt;
    return negative ? -value : value;
}

void AddCurveFitForm::OnPickStartPoint()
{
    // The two pick modes exclude each other, so a click has one target.
    pickStart = true;
    pickEnd = false;
}

void AddCurveFitForm::OnPickEndPoint()
{
    pickEnd = true;
    pickStart = false;
}

std::string AddCurveFitForm::SetPointFromGraph(double x, int graph)
{
    // The mode stays on after a click, so further clicks keep moving the same point. A graph of -1
    // means the other point is not tied to one yet. The check comes before the writes, which
    // leaves the old point intact on an error.
    if (pickStart) {
        if (endGraph != -1 && endGraph != graph)
            return "Error: start point must be set on the same graph as the end point.";
        startGraph = graph;
        startText = NumberText(x);
    } else if (pickEnd) {
        if (startGraph != -1 && startGraph != graph)
            return "Error: end point must be set on the same graph as the start point.";
        endGraph = graph;
        endText = NumberText(x);
    }
    return {};
}

int AddCurveFitForm::ResolveGraph(int activeGraph)
{
    // The choice is stored, so a later end point picked on a different graph is refused.
    if (startGraph == -1)
        startGraph = activeGraph;
    return startGraph;
}

std::optional<CurveFitRange> AddCurveFitForm::Validate(double axisMin, double axisMax,
                                                       std::string& message) const
{
    const std::optional<double> end = LeadingNumber(endText);
    const std::optional<double> start = LeadingNumber(startText);
    if (!end || !start) {
        message = "Error missing data.";
        return std::nullopt;
    }
    // Compares the texts, not the numbers: "0.1" and "0.10" pass and give a range of a single x.
    if (endText == startText) {
        message = "Both start point and end point is the same";
        return std::nullopt;
    }
    // Both axis limits are themselves allowed.
    if (*start < axisMin || *start > axisMax) {
        message = "Starting point X value is out of range.";
        return std::nullopt;
    }
    if (*end < axisMin || *end > axisMax) {
        message = "End point X value is out of range.";
        return std::nullopt;
    }
    if (name.find_first_not_of(" \t") == std::string::npos) {
        message = "Curve fit name can't be blank.";
        return std::nullopt;
    }
    CurveFitRange range;
    // The points may be entered in either order: start 5 and end 2 give 2 to 5.
    range.startX = std::min(*start, *end);
    range.endX = std::max(*start, *end);
    // The name is a field of the fit's "CURVEFIT," line.
    range.name = name;
    std::replace(range.name.begin(), range.name.end(), ',', '_');
    range.kind = kind;
    return range;
}

CurveFitCreation CreateCurveFitFor(const CurveFitRange& range, const DataTable& table,
                                   const std::string& xName, const std::string& yName,
                                   const std::vector<ChartFilter>& filters, const CurveFitRows& existing)
{
    CurveFitCreation creation;
    if (existing.IsNameInUse(range.name)) {
        creation.messages.push_back("Curve fit name already in use. Please pick a different name.");
        creation.refused = true;
        return creation;
    }
    FitData data = table.CollectFitData(xName, yName, range.startX, range.endX, filters);
    // A collection error alone does not refuse the fit; if it also leaves fewer than two points,
    // both messages are returned in this order.
    if (!data.error.empty())
        creation.messages.push_back(data.error);
    if (data.x.size() < 2) {
        creation.messages.push_back("Error not enough data to compute a proper curve fit");
        creation.refused = true;
        return creation;
    }
    std::shared_ptr<CurveFit> fit = CreateCurveFit(range.kind, std::move(data.x), std::move(data.y));
    // A null fit ends here without a message of its own and without setting refused.
    if (!fit)
        return creation;
    // A fit without a model, or an exponential without its coefficients, is
    // never added: it would show an empty equation and a flat line at y = 0.
    const bool exponential = range.kind == CurveFitExponential;
    if (!fit->IsFitted() || (exponential && !fit->HasCoefficients())) {
        // The values were moved into the fit above, so they are read back from it.
        const std::vector<double> y = fit->GetYData();
        // Written as not greater than zero so that 0 and NaN are caught along with negatives.
        if (exponential && std::any_of(y.begin(), y.end(), [](double v) { return !(v > 0.0); }))
            creation.messages.push_back(
                "Error: Can't create exponential curve fit due to negatives. Please retry "
                "exponential curve fitting without a negative value.");
        else
            creation.messages.push_back("Error: Can't create " + CurveFitKindName(range.kind) +
                                        " curve fit. " + fit->GetFitMessage());
        creation.refused = true;
        return creation;
    }
    // The range, names and filters go in before the fit is handed over, because creation.fit
    // points to a const object.
    fit->SetRange(range);
    fit->SetAxisNames(xName, yName);
    fit->SetChartFilters(filters);
    creation.fit = std::move(fit);
    return creation;
}

} // namespace quenmark
