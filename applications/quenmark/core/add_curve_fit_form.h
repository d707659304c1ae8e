#pragma once

#include "quenmark/core/chart_filter.h"
#include "quenmark/core/curve_fit.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenmark {

class CurveFitRows;
class DataTable;

// The add-curve-fit dialog without its window: the start and end boxes that
// graph clicks fill while a pick mode is on, the graphs they were set on, and
// the checks of OK in their fixed order.
class AddCurveFitForm
{
public:
    std::string startText;
    std::string endText;
    std::string name;
    int kind = CurveFitLinear; // -1 when the list has no selection
    bool pickStart = false;
    bool pickEnd = false;
    int startGraph = -1;
    int endGraph = -1;

    void OnPickStartPoint();
    void OnPickEndPoint();
    // A click at x on graph `graph` sets the point being picked; the message
    // when the other point lies on another graph (nothing changes then).
    std::string SetPointFromGraph(double x, int graph);
    // The graph whose x axis bounds the points: the start point's, else the
    // active graph, which becomes the start point's.
    int ResolveGraph(int activeGraph);
    // The range to create, or the first failed check's message. The name's
    // commas become '_' (it is a field of the template line).
    std::optional<CurveFitRange> Validate(double axisMin, double axisMax, std::string& message) const;
};

// The number at the start of a text, as strtod reads it in the C locale (blanks
// skipped, the rest ignored); none without a number or out of range.
std::optional<double> LeadingNumber(const std::string& text);

// A fit made from the rows in range that pass one of the filters, or why not.
struct CurveFitCreation
{
    std::shared_ptr<const CurveFit> fit; // null when nothing was made
    std::vector<std::string> messages;   // in the order they are shown
    bool refused = false;                // the dialog stays open
};
CurveFitCreation CreateCurveFitFor(const CurveFitRange& range, const DataTable& table,
                                   const std::string& xName, const std::string& yName,
                                   const std::vector<ChartFilter>& filters, const CurveFitRows& existing);

} // namespace quenmark
