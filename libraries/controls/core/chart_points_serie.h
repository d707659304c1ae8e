#pragma once

#include "controls/core/chart_serie.h"

namespace controls {

// A series drawn as a filled shape centred on each point.
class CChartPointsSerie : public CChartSerie
{
public:
    explicit CChartPointsSerie(ChartModel& owner) : CChartSerie(owner, kPoints) {}

    ChartSize GetLegendSize() const override { return {m_PointWidth, m_PointHeight}; }
    int DrawLegend(ChartCanvas& canvas, const ChartFont& font, int x, int y, int width) const override;
    void DrawAll(ChartCanvas& canvas, const std::vector<ChartPoint>& points) const override;

    int m_PointWidth = 5;
    int m_PointHeight = 5;
    int m_Shape = kShapeEllipse; // a ChartShape

protected:
    // Every point added since the draw position, wrapping round the ring
    // like the line's, so that live updates go on after the ring is full.
    int AdvanceDrawPosition() override;
};

} // namespace controls
