/*
 * Stands in for a real drawing surface, so that chart code can run without a window and its output
 * can be inspected afterwards. Draw calls append to public vectors in call order, one vector per
 * kind of call. Order between different kinds is therefore not kept. Clip rectangles, polyline
 * pens and the rest of a font are dropped, and nothing empties the vectors between drawings.
 */
#pragma once

#include "controls/core/chart_canvas.h"

#include <string>
#include <vector>

namespace controls {

// A canvas for tests: it keeps what is drawn and measures text as 6 pixels a
// character by 13 high.
class RecordingChartCanvas : public ChartCanvas
{
public:
    struct Line
    {
        ChartPoint from;
        ChartPoint to;
        ChartColor color;
        int width;
    };
    struct Text
    {
        ChartPoint at;
        std::string text;
        int tenthsOfPoint;
        bool upward;
    };
    struct Shape
    {
        int shape;
        ChartRect rect;
        ChartColor color;
    };

    explicit RecordingChartCanvas(double scale = 1.0) : m_Scale(scale) {}

    double Scale() const override { return m_Scale; }
    ChartSize TextSize(const std::string& text, const ChartFont&) override
    {
        // The scale plays no part here: "Axis" measures 24 by 13 at scale 1.0 and at 2.0.
        return {6 * CharacterCount(text), 13};
    }
    // Fills share the Shape record with FillShape, so their shape is a fixed 0 that carries no
    // meaning.
    void FillRect(const ChartRect& rect, ChartColor color) override { m_Fills.push_back({0, rect, color}); }
    void DrawLine(ChartPoint from, ChartPoint to, const ChartPen& pen) override
    {
        m_Lines.push_back({from, to, pen.color, pen.width});
    }
    void DrawPolyline(const std::vector<ChartPoint>& points, const ChartPen&, const ChartRect&) override
    {
        m_Polylines.push_back(points);
    }
    void FillShape(int shape, const ChartRect& rect, ChartColor color, const ChartRect&) override
    {
        m_Shapes.push_back({shape, rect, color});
    }
    void DrawText(ChartPoint at, const std::string& text, const ChartFont& font, bool upward) override
    {
        m_Texts.push_back({at, text, font.tenthsOfPoint, upward});
    }

    // Finds texts by font size, in drawing order and with duplicates kept.
    std::vector<std::string> TextsOf(int tenthsOfPoint) const
    {
        std::vector<std::string> texts;
        for (const Text& text : m_Texts)
            if (text.tenthsOfPoint == tenthsOfPoint)
                texts.push_back(text.text);
        return texts;
    }

    double m_Scale;
    std::vector<Line> m_Lines;
    std::vector<std::vector<ChartPoint>> m_Polylines;
    std::vector<Shape> m_Fills;
    std::vector<Shape> m_Shapes;
    std::vector<Text> m_Texts;
};

} // namespace controls
