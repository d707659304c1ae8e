#pragma once

#include "controls/core/chart_object.h"

#include <memory>
#include <vector>

namespace controls {

class CChartSerie;

// A framed box with a sample and the name of every named series. The chart
// fixes its rectangle; names may run past it.
class CChartLegend : public CChartObject
{
public:
    CChartLegend()
    {
        m_Color = {255, 255, 255};
        m_Visible = false;
    }

    // Nothing when hidden or when no series has a name.
    void Draw(ChartCanvas& canvas, const std::vector<std::unique_ptr<CChartSerie>>& series) const;

    ChartFont m_Font;
};

} // namespace controls
