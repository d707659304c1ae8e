#pragma once

#include "quenmark/core/chart_filter.h"
#include "quenmark/core/curve_fit_row.h"

#include <string>
#include <vector>

namespace quenmark {

class DataTable;

// One line of a graph: its name (the chart-filter row number, or the fit's
// name, or "CF"), how it is drawn, whether it reports clicks, and its points.
struct GraphSeries
{
    std::string name;
    LineSettings line;
    bool listens = false;
    std::vector<double> x;
    std::vector<double> y;
};

// What a graph plots: its series in creation order, the points plotted for
// chart filters (what its CSV export writes), and the ranges of the plot.
struct GraphPlot
{
    std::vector<GraphSeries> series;
    std::vector<double> plottedX;
    std::vector<double> plottedY;
    bool hasXRange = false; // some row was plotted
    double xMin = 0;
    double xMax = 0;
    double timeMin = -1; // the Time values of the plotted rows; -1 without any
    double timeMax = -1;
    std::string error; // a message for the user; nothing is plotted then
};

// A data graph: one series per chart-filter row (a hidden row gives an empty
// one), broken at every phase change (the break point repeated when either
// axis is Time), a line reaching one row past the rows that pass (the first
// failing row), then the fits on the same two channels whose filters all match
// a table row, each as a "CF" series. Points whose x or y is not a number are
// left out and break the line.
GraphPlot BuildDataGraphPlot(const DataTable& table, const std::string& xName, const std::string& yName,
                             const std::vector<ChartFilter>& filterRows,
                             const std::vector<CurveFitRow>& fits);
// The fits a data graph draws: the same axis names, and every filter of the fit
// matching some table row (ChartFilter::Matches).
bool FitMatchesGraph(const CurveFit& fit, const std::string& xName, const std::string& yName,
                     const std::vector<ChartFilter>& filterRows);
// A results-panel graph of one fit: the rows that pass each of its filters (no
// row past them), black, 5 wide, then the fit's own line in black. The
// plotted-point lists stay empty.
GraphPlot BuildCurveFitPlot(const DataTable& table, const CurveFit& fit);
// A comparison graph: the fits' lines only, fit i in colour i.
GraphPlot BuildComparisonPlot(const std::vector<std::shared_ptr<const CurveFit>>& fits,
                              const std::vector<ColorRef>& colours);
// The dotted 5-wide line of a fit over its x data.
GraphSeries CurveFitSeries(const CurveFit& fit, const std::string& name, ColorRef colour);

} // namespace quenmark
