#pragma once

#include "quenmark/controls/core/chart_types.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quenmark {

struct DataColumnInfo;

// A graph's axis scaling: automatic ranges and tick steps from the last plot,
// or the user's own. Every plot returns to automatic.
struct GraphScalingSettings
{
    bool autoscaleX = true;
    bool autoscaleY = true;
    double manualXMin = 0;
    double manualXMax = 0;
    double manualYMin = 0;
    double manualYMax = 0;
    double autoXMin = 0;
    double autoXMax = 0;
    double autoYMin = 0;
    double autoYMax = 0;
    bool autoTicksX = true;
    bool autoTicksY = true;
    double manualYTick = 0;
    double autoYTick = 0;
    double manualXTick = 0;
    double autoXTick = 0;

    // The ranges and tick steps the axes get.
    std::pair<double, double> XRange() const;
    std::pair<double, double> YRange() const;
    double XTickStep() const;
    double YTickStep() const;
    void ResetToAutomatic();

    bool operator==(const GraphScalingSettings&) const = default;
};

// Where a value lies in a plotting rectangle over the axis ranges, and back
// (a range of no length maps to the middle).
ChartPoint ValueToScreen(const ChartRect& plot, std::pair<double, double> xRange,
                         std::pair<double, double> yRange, double x, double y);
std::pair<double, double> ScreenToValue(const ChartRect& plot, std::pair<double, double> xRange,
                                        std::pair<double, double> yRange, int px, int py);

// The channels a graph's axis selectors list (not repeat, set name, cycle or
// unknown kinds), in label order, with the default X (the last Time channel)
// and Y (the last Displacement channel); index 0 when there is none.
struct GraphAxisChoices
{
    std::vector<std::string> names;
    int xDefault = 0;
    int yDefault = 0;
};
GraphAxisChoices MakeGraphAxisChoices(const std::map<std::string, DataColumnInfo>& channels);
// The entry a stored axis name selects: the same text, else the first entry
// beginning with it (ignoring case); -1 when none.
int FindAxisEntry(const std::vector<std::string>& names, const std::string& text);

// The chart as CSV: the two names, then one line per point with its x and y
// by the number rule, kept to six significant digits; lines end in CR LF.
std::string FormatChartCsv(const std::string& xName, const std::string& yName, const std::vector<double>& x,
                           const std::vector<double>& y);
// The "AXIS," line of a graph.
std::string FormatAxisLine(const std::string& xName, const std::string& yName);
// "<X> Vs. <Y> Data" / "... Chart": the suggested export names.
std::string ChartExportBaseName(const std::string& xName, const std::string& yName, bool picture);

} // namespace quenmark
