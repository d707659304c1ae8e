/*
 * Turns the Data tab's state into slider positions, text lines and lists of fit names, using
 * functions that keep nothing between calls. MakeTimeSlider settles the scale first, then derives
 * both ends and their labels from it through TimeToPosition. The two functions that take curve-fit
 * rows skip those without a fit.
 */
#include "quenmark/core/data_view_rules.h"

#include "platform/number_text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quenmark {

int TimeSlider::TimeToPosition(double time) const
{
    const double position = std::trunc(time * scale);
    // Written as a negation so that NaN, which fails every ordered comparison, also ends here;
    // casting NaN or an out-of-range double to int is undefined.
    if (!(position > INT_MIN))
        return INT_MIN;
    return position < INT_MAX ? static_cast<int>(position) : INT_MAX;
}

std::string TimeLabelSuffix(int timeUnit)
{
    return timeUnit == UnitMilliseconds ? " (mS)" : " (S)";
}

TimeSlider MakeTimeSlider(bool hasTimeChannel, int timeUnit, double start, double end)
{
    TimeSlider slider;
    if (!hasTimeChannel || start == -1 || end == -1 || !std::isfinite(start) || !std::isfinite(end))
        return slider;
    const double largest = std::max(std::fabs(start), std::fabs(end));
    // An end of 3600000 is too large at scales 10000 and 1000 and settles at 100. At scale 1 the
    // loop stops, and TimeToPosition clamps what still does not fit.
    while (slider.scale > 1 && largest * slider.scale >= INT_MAX)
        slider.scale /= 10;
    slider.shown = true;
    slider.minimum = slider.TimeToPosition(start);
    slider.maximum = slider.TimeToPosition(end);
    const std::string suffix = TimeLabelSuffix(timeUnit);
    // Integer division drops the fraction: 129000 / 10000 gives 12 for a start of 12.9.
    slider.startLabel = orbisk::FormatInt(slider.minimum / slider.scale) + suffix;
    slider.endLabel = orbisk::FormatInt(slider.maximum / slider.scale) + suffix;
    return slider;
}

int ClampGraphCount(int count)
{
    return std::clamp(count, 1, 4);
}

std::string FormatDataLayoutLine(int graphCount)
{
    return "DATALAYOUT," + orbisk::FormatInt(graphCount) + "\n";
}

std::string FormatDataAnalysisLines(const std::string& filterLines, const std::vector<CurveFitRow>& fits,
                                    const std::vector<std::string>& axisLines)
{
    std::string lines = filterLines;
    for (const CurveFitRow& row : fits)
        if (row.fit)
            lines += row.fit->ToTemplateLine();
    for (const std::string& line : axisLines)
        lines += line;
    return lines;
}

ModulusFits CollectModulusFits(const std::map<std::string, DataColumnInfo>& channels,
                               const std::vector<CurveFitRow>& fits, int axis)
{
    ModulusFits result;
    const auto channel = [&](const std::string& name) {
        const auto found = channels.find(name);
        return found == channels.end() ? DataColumnInfo() : found->second;
    };
    for (const CurveFitRow& row : fits) {
        if (!row.fit)
            continue;
        const DataColumnInfo x = channel(row.fit->GetXAxisName());
        const DataColumnInfo y = channel(row.fit->GetYAxisName());
        // Both channels must lie on the requested axis, so a fit of X stress against Y strain
        // counts for neither axis.
        if (y.kind != ChannelStress || x.axis != y.axis || y.axis != axis)
            continue;
        if (x.kind == ChannelStrain)
            result.onStrain.push_back(row.fit->GetName());
        else if (x.kind == ChannelMeasuredStrain && x.unit == -1)
            result.onMeasuredStrain.push_back(row.fit->GetName());
    }
    return result;
}

} // namespace quenmark
