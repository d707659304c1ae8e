#pragma once

#include "controls/core/chart_object.h"

namespace controls {

class CChartAxis;

// The dotted lines of an axis' ticks across the plot area (its rectangle):
// 3 pixels on, 3 off, starting at the bottom or left edge.
class CChartGrid : public CChartObject
{
public:
    CChartGrid() { m_Color = {224, 224, 224}; }

    void Draw(ChartCanvas& canvas, const CChartAxis& axis) const;

    int m_TickCount = 0; // ticks the axis drew last
    bool m_Horizontal = true;
};

} // namespace controls
