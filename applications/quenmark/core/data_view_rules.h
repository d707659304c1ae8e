#pragma once

#include "quenmark/core/curve_fit_row.h"
#include "quenmark/core/data_column_info.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quenmark {

// The Data tab's time slider over the Time values of the active graph's rows:
// positions are time × scale, the scale 10000 unless the end would not fit a
// position (a long test timed in milliseconds): then a tenth as many, as often
// as needed. Labels are whole units with " (S)", or " (mS)" for milliseconds.
struct TimeSlider
{
    bool shown = false;
    int scale = 10000;
    int minimum = 0;
    int maximum = 0;
    std::string startLabel;
    std::string endLabel;

    double PositionToTime(int position) const { return static_cast<double>(position) / scale; }
    // The position of a time, kept within the range a position holds.
    int TimeToPosition(double time) const;
};
// Hidden without a Time channel or without a time range (-1).
TimeSlider MakeTimeSlider(bool hasTimeChannel, int timeUnit, double start, double end);
std::string TimeLabelSuffix(int timeUnit);

// Graph counts the tab can show: 1 to 4.
int ClampGraphCount(int count);
// "DATALAYOUT,<count>" of the layout preferences file.
std::string FormatDataLayoutLine(int graphCount);
// The tab's lines of the analysis template: FILTER, then CURVEFIT, then AXIS.
std::string FormatDataAnalysisLines(const std::string& filterLines, const std::vector<CurveFitRow>& fits,
                                    const std::vector<std::string>& axisLines);

// The fits of Stress against Strain of one axis, and against unit-less MeasuredStrain.
struct ModulusFits
{
    std::vector<std::string> onStrain;
    std::vector<std::string> onMeasuredStrain;
};
ModulusFits CollectModulusFits(const std::map<std::string, DataColumnInfo>& channels,
                               const std::vector<CurveFitRow>& fits, int axis);

} // namespace quenmark
