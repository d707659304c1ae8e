#pragma once

#include "images/image_rect.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace controls {

using ChartRect = orbisk::ImageRect;

struct ChartColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const ChartColor&, const ChartColor&) = default;
};

struct ChartPoint
{
    int x = 0;
    int y = 0;

    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

struct ChartSize
{
    int width = 0;
    int height = 0;

    friend bool operator==(const ChartSize&, const ChartSize&) = default;
};

// A face and a size in tenths of a point, as the chart parts name their fonts.
struct ChartFont
{
    int tenthsOfPoint = 80;
    std::string name = "Segoe UI";
};

// Pen styles of a line series: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
enum ChartPenStyle
{
    kPenSolid = 0,
    kPenDash = 1,
    kPenDot = 2,
    kPenDashDot = 3,
    kPenDashDotDot = 4,
};

struct ChartPen
{
    ChartColor color;
    int width = 1;
    int style = kPenSolid;
};

enum ChartShape
{
    kShapeEllipse = 0,
    kShapeRectangle = 1,
    kShapeTriangle = 2, // apex at the middle of the top edge, base on the bottom edge
};

// The scale of every screen-dependent size: logical pixels per inch / 96, taken
// in single precision as the chart has always done.
inline double ChartScale(double dotsPerInch)
{
    return static_cast<double>(static_cast<float>(dotsPerInch) / 96.0f);
}

// Characters of a UTF-8 text ("°" is one), for the estimated label widths.
inline int CharacterCount(const std::string& text)
{
    int count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// floor(factor × s) as an integer pixel count.
inline int ScaledPixels(double factor, double s)
{
    return static_cast<int>(std::floor(factor * s));
}

// Where the chart parts draw: the widget paints through QPainter, tests record.
// Pixels with y downwards; a line leaves out its end pixel, so that joined
// lines and dashes meet without overlapping; text is black, placed by the
// top-left corner of its box.
class ChartCanvas
{
public:
    virtual ~ChartCanvas() = default;

    // The scale s of the device, 0 when it has no resolution.
    virtual double Scale() const = 0;
    virtual ChartSize TextSize(const std::string& text, const ChartFont& font) = 0;
    virtual void FillRect(const ChartRect& rect, ChartColor color) = 0;
    virtual void DrawLine(ChartPoint from, ChartPoint to, const ChartPen& pen) = 0;
    // An outline through the points, clipped to `clip`.
    virtual void DrawPolyline(const std::vector<ChartPoint>& points, const ChartPen& pen,
                              const ChartRect& clip) = 0;
    // A filled ChartShape inside `rect`, clipped to `clip`.
    virtual void FillShape(int shape, const ChartRect& rect, ChartColor color, const ChartRect& clip) = 0;
    // `upward` turns the text a quarter to the left: it reads upwards from `at`.
    virtual void DrawText(ChartPoint at, const std::string& text, const ChartFont& font, bool upward) = 0;
};

} // namespace controls
