/*
 * Holds the arithmetic and texts behind a chart: which range and tick step apply, how values and
 * pixels convert into each other, which channels can be axes, and how points and names are
 * exported. ValueToScreen and ScreenToValue are inverses up to pixel rounding and limits, so a
 * change to one needs the same change in the other.
 */
#include "quenmark/core/graph_scaling.h"

#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/template_fields.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace quenmark {

std::pair<double, double> GraphScalingSettings::XRange() const
{
    return autoscaleX ? std::make_pair(autoXMin, autoXMax) : std::make_pair(manualXMin, manualXMax);
}

std::pair<double, double> GraphScalingSettings::YRange() const
{
    return autoscaleY ? std::make_pair(autoYMin, autoYMax) : std::make_pair(manualYMin, manualYMax);
}

double GraphScalingSettings::XTickStep() const
{
    return autoTicksX ? autoXTick : manualXTick;
}

double GraphScalingSettings::YTickStep() const
{
    return autoTicksY ? autoYTick : manualYTick;
}

void GraphScalingSettings::ResetToAutomatic()
{
    // The manual limits and steps keep their values, so switching a flag back brings them into use
    // again.
    autoscaleX = autoscaleY = autoTicksX = autoTicksY = true;
}

namespace {

// A data value far off the plot is drawn at a pixel far off it, and one that
// is not a number off it too: never at a pixel an int cannot hold.
int Pixel(double value)
{
    constexpr double kPixelLimit = 1e6;
    // NaN is sorted out before the clamp, which would pass it through because its comparisons are
    // all false.
    return orbisk::CheckedInteger<int>(std::isnan(value) ? -kPixelLimit
                                                         : std::clamp(value, -kPixelLimit, kPixelLimit))
        .value_or(0);
}

} // namespace

ChartPoint ValueToScreen(const ChartRect& plot, std::pair<double, double> xRange,
                         std::pair<double, double> yRange, double x, double y)
{
    const auto [x0, x1] = xRange;
    const auto [y0, y1] = yRange;
    ChartPoint point;
    // A range without width would divide by zero, so the point goes to the middle. Otherwise, with
    // a plot from 100 to 300 and a range of 0 to 10, x = 2.5 lands at 0.25 · 200 + 100 = 150.
    point.x = x1 == x0 ? (plot.left + plot.right) / 2
                       : Pixel((x - x0) / (x1 - x0) * (plot.right - plot.left) + plot.left);
    // Pixels grow downwards, hence the 1 − …: with top 50, bottom 250 and a range of 0 to 4, y = 3
    // lands at 0.25 · 200 + 50 = 100.
    point.y = y1 == y0 ? (plot.top + plot.bottom) / 2
                       : Pixel((1 - (y - y0) / (y1 - y0)) * (plot.bottom - plot.top) + plot.top);
    return point;
}

std::pair<double, double> ScreenToValue(const ChartRect& plot, std::pair<double, double> xRange,
                                        std::pair<double, double> yRange, int px, int py)
{
    const auto [x0, x1] = xRange;
    const auto [y0, y1] = yRange;
    // Held as doubles so that the divisions below keep their fractions; between ints, 50 / 200
    // would be 0.
    const double width = plot.right - plot.left;
    const double height = plot.bottom - plot.top;
    // A plot without width gives the start of the range instead of dividing by zero.
    const double x = width == 0 ? x0 : (px - plot.left) / width * (x1 - x0) + x0;
    const double y = height == 0 ? y0 : (1 - (py - plot.top) / height) * (y1 - y0) + y0;
    return {x, y};
}

GraphAxisChoices MakeGraphAxisChoices(const std::map<std::string, DataColumnInfo>& channels)
{
    GraphAxisChoices choices;
    for (const auto& [name, channel] : channels) {
        if (channel.kind == -1 || channel.kind == ChannelRepeat || channel.kind == ChannelSetName ||
            channel.kind == ChannelCycle)
            continue;
        // The size before push_back is the index this name is about to get, so skipped channels do
        // not shift it. If several channels are of this kind, the last one wins.
        if (channel.kind == ChannelTime)
            choices.xDefault = static_cast<int>(choices.names.size());
        if (channel.kind == ChannelDisplacement)
            choices.yDefault = static_cast<int>(choices.names.size());
        choices.names.push_back(name);
    }
    return choices;
}

int FindAxisEntry(const std::vector<std::string>& names, const std::string& text)
{
    // An exact match anywhere beats an earlier prefix match: with "Time (s)" and "Time", the text
    // "Time" gives 1, while "time" gives 0 from the second pass.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
            return static_cast<int>(i);
    const std::string lower = ToLower(text);
    for (size_t i = 0; i < names.size(); ++i)
        if (ToLower(names[i]).compare(0, lower.size(), lower) == 0)
            return static_cast<int>(i);
    return -1;
}

// A graph's points keep more digits than a shown value: they are for another program to read.
constexpr int kExportedDigits = 6;

std::string FormatChartCsv(const std::string& xName, const std::string& yName, const std::vector<double>& x,
                           const std::vector<double>& y)
{
    std::string text = TemplateField(xName) + "," + TemplateField(yName) + "\r\n";
    // Stops at the shorter list, so each row has both values.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        text += NumberText(x[i], kExportedDigits) + "," + NumberText(y[i], kExportedDigits) + "\r\n";
    return text;
}

std::string FormatAxisLine(const std::string& xName, const std::string& yName)
{
    return "AXIS," + TemplateField(xName) + "," + TemplateField(yName) + "\n";
}

std::string ChartExportBaseName(const std::string& xName, const std::string& yName, bool picture)
{
    return xName + " Vs. " + yName + (picture ? " Chart" : " Data");
}

} // namespace quenmark
