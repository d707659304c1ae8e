#pragma once

#include "controls/core/chart_serie.h"

namespace controls {

// A series drawn as a line through its points, oldest first.
class CChartLineSerie : public CChartSerie
{
public:
    explicit CChartLineSerie(ChartModel& owner) : CChartSerie(owner, kLine) {}

    ChartPen Pen() const { return {m_Color, m_PenWidth, m_PenStyle}; }

    ChartSize GetLegendSize() const override { return {9, m_PenWidth}; }
    int DrawLegend(ChartCanvas& canvas, const ChartFont& font, int x, int y, int width) const override;
    void DrawAll(ChartCanvas& canvas, const std::vector<ChartPoint>& points) const override;

    int m_PenWidth = 1;
    int m_PenStyle = kPenSolid; // a ChartPenStyle

protected:
    // The segments from the last point drawn to the newest.
    int AdvanceDrawPosition() override;
};

} // namespace controls
