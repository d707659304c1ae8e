#pragma once

#include "images/image_rect.h"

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

// Exclusive right and bottom edges.
using ChartRect = orbisk::ImageRect;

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
