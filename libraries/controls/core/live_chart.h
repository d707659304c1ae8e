#pragma once

#include "controls/core/chart_line_serie.h"
#include "controls/core/chart_model.h"

#include <string>
#include <vector>

namespace orbisk {
class ChartSettings;
}

namespace controls {

// What the title of a live chart is made of, handed in by the program: the
// controller's axis names in axis order and whether the machine is a planar
// biaxial (Pryllox) one.
struct ChartTitleSource
{
    std::vector<std::string> axisNames;
    bool pryllox = false;
};

// The title: the name of the chart's actuator on a machine with two or more
// axes that is not planar biaxial; else (and for an actuator the machine does
// not have) empty.
std::string LiveChartTitle(const orbisk::ChartSettings& chart, const ChartTitleSource& source);

// The title line in "Segoe UI" at 11 points; an empty title takes no line,
// so that its height goes to the plot on a low screen.
void SetLiveChartTitle(ChartModel& model, const orbisk::ChartSettings& chart, const ChartTitleSource& source);

// Bottom and left axes as the definition says: its range, its unit's label in
// "Segoe UI" at 10 points, and automatic (growing from the range) or scrolling
// (keeping its width) when asked. Takes the chart's lock.
void SetLiveChartAxes(ChartModel& model, const orbisk::ChartSettings& chart);

// A line series of this name, colour and pen width on the bottom or top and
// the left or right axis.
CChartLineSerie* AddLiveSeries(ChartModel& model, const std::string& name, ChartColor color, int width,
                               bool verticalPrimary, bool horizontalPrimary);

// A colour of a chart definition: the low byte of each component.
ChartColor DefinitionColor(int red, int green, int blue);

} // namespace controls
