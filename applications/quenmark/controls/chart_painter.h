#pragma once

#include "quenmark/controls/core/chart_model.h"

#include <QFont>
#include <QRect>

class QPaintDevice;
class QPainter;

namespace quenmark {

QFont ToQFont(const ChartFontV2& font);

// Text sizes as a paint device (screen, image, printer) draws them.
class QtChartMeasure final : public ChartTextMeasure
{
public:
    explicit QtChartMeasure(QPaintDevice* device) : m_Device(device) {}
    ChartSize TextExtent(const std::string& text, const ChartFontV2& font) const override;

private:
    QPaintDevice* m_Device;
};

// The background of a chart (solid or gradient) with its raised edge.
void DrawChartBackground(QPainter& painter, const QRect& rect, const ChartModelV2& chart);
// Lays the chart out in `rect` and draws its title, axes, frame, series and
// legend.
void DrawChart(QPainter& painter, const QRect& rect, ChartModelV2& chart, const ChartTextMeasure& measure);
// Draws the points of a series added since it was last drawn (a whole
// drawing with a shadow or a smooth line) onto a picture of the chart as
// DrawChart left it.
void DrawSeriesIncrement(QPainter& painter, CChartLineSerieV2& series);
// The layout DrawChart makes in the rectangle (title, legend, axes and their
// ticks), without drawing anything.
void LayOutChart(const QRect& rect, ChartModelV2& chart, const ChartTextMeasure& measure);

} // namespace quenmark
