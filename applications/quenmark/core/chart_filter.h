#pragma once

#include "quenmark/controls/core/colour.h"

#include <string>

namespace quenmark {

// How a chart filter's series is drawn.
struct LineSettings
{
    int width = 3;
    ColorRef colour = 0; // 0x00BBGGRR
    int style = 0;       // 0 solid, 1 dash, 2 dot, 3 dash-dot

    bool operator==(const LineSettings&) const = default;
};

// One selection of data rows by set, cycle, phase and repeat ("All" = any),
// with the line it is drawn with.
struct ChartFilter
{
    std::string phase = "All";
    int setNumber = 0; // 0 = any set; sets count from 1
    std::string repeat = "All";
    std::string cycle = "All";
    std::string setName;
    LineSettings line;
    bool visible = false;

    // The same rows, "All" and set 0 matching anything; the visible flags must
    // be equal. Set names and line settings are not compared.
    bool Matches(const ChartFilter& other) const;
};

// The "FILTER," line of the analysis template, ending in a line feed.
std::string FormatFilterLine(const ChartFilter& filter);

} // namespace quenmark
