#pragma once

#include "controls/core/chart_object.h"

#include <string>
#include <vector>

namespace controls {

// The lines of text centred above the plot.
class CChartTitle : public CChartObject
{
public:
    void AddString(std::string line) { m_Lines.push_back(std::move(line)); }
    void RemoveAll() { m_Lines.clear(); }
    void SetFont(int tenthsOfPoint, std::string name) { m_Font = {tenthsOfPoint, std::move(name)}; }
    // The room the title takes: 4 + (line height + 2) per line; 0 when it is
    // hidden or has no lines.
    int GetHeight(ChartCanvas& canvas) const;
    void Draw(ChartCanvas& canvas) const;

    std::vector<std::string> m_Lines;
    ChartFont m_Font;
};

} // namespace controls
