#pragma once

#include <string>

namespace quenmark {

// Pixel geometry of a chart (screen coordinates, y down).
struct ChartPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const ChartPoint&) const = default;
};

struct ChartSize
{
    int cx = 0;
    int cy = 0;
    bool operator==(const ChartSize&) const = default;
};

struct ChartRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    ChartRect Deflated(int by) const { return {left + by, top + by, right - by, bottom - by}; }
    bool operator==(const ChartRect&) const = default;
};

// A font of the chart: face, size in tenths of a point, style; vertical text
// runs upwards.
struct ChartFontV2
{
    std::string face = "Segoe UI";
    int size = 100;
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool vertical = false;
};

// How large a text is in a font, as the window draws it (width along the text).
class ChartTextMeasure
{
public:
    virtual ~ChartTextMeasure() = default;
    virtual ChartSize TextExtent(const std::string& text, const ChartFontV2& font) const = 0;
};

} // namespace quenmark
