#pragma once

#include "controls/core/chart_canvas.h"

class QPainter;
class QFont;
class QColor;

namespace controls {

// The chart parts' drawing on a QPainter, without antialiasing, as crisp as
// the lines of the other platform. Fonts are point sizes on the painter's
// device, so a device of 96 × s dots per inch scales them with s.
class QtChartCanvas final : public ChartCanvas
{
public:
    QtChartCanvas(QPainter& painter, double scale);

    static QFont Font(const ChartFont& font);
    static QColor Color(ChartColor color);

    double Scale() const override { return m_Scale; }
    ChartSize TextSize(const std::string& text, const ChartFont& font) override;
    void FillRect(const ChartRect& rect, ChartColor color) override;
    void DrawLine(ChartPoint from, ChartPoint to, const ChartPen& pen) override;
    void DrawPolyline(const std::vector<ChartPoint>& points, const ChartPen& pen,
                      const ChartRect& clip) override;
    void FillShape(int shape, const ChartRect& rect, ChartColor color, const ChartRect& clip) override;
    void DrawText(ChartPoint at, const std::string& text, const ChartFont& font, bool upward) override;

private:
    QPainter& m_Painter;
    double m_Scale;
};

} // namespace controls
