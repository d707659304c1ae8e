#pragma once

#include <cstdint>
#include <string>

namespace quenmark {

// One selection of data rows by set, cycle, phase and repeat ("All" = any),
// with the line it is drawn with.
struct ChartFilter
{
    std::string phase = "All";
    int setNumber = 0; // 0 = any set; sets count from 1
    std::string repeat = "All";
    std::string cycle = "All";
    std::string setName;
    int lineWidth = 3;
    uint32_t lineColor = 0; // 0x00BBGGRR
    int lineStyle = 0;      // 0 solid, 1 dash, 2 dot, 3 dash-dot
    bool visible = false;
};

} // namespace quenmark
