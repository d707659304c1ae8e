#pragma once

#include "controls/core/chart_canvas.h"

namespace controls {

// What every part of a chart has: the area it draws in (set by the chart's
// layout), its colour and whether it shows.
class CChartObject
{
public:
    ChartRect m_Rect;
    ChartColor m_Color;
    bool m_Visible = true;
};

} // namespace controls
