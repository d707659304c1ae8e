#pragma once

#include "platform/checked_integer.h"
#include "tracking/tracking_image.h"

namespace orbisk {

// Bounds of a template shape in whole image units.
struct ShapeBounds
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The bounds of a shape's extent, its low edges made whole as `low` says and
// its high edges as `high` says. Where no int holds an edge (a shape stretched,
// grown or placed beyond any image), bounds that scan no row.
inline ShapeBounds WholeBounds(double left, double right, double top, double bottom, Rounding low,
                               Rounding high)
{
    const std::optional<int> l = CheckedInteger<int>(left, low);
    const std::optional<int> r = CheckedInteger<int>(right, high);
    const std::optional<int> t = CheckedInteger<int>(top, low);
    const std::optional<int> b = CheckedInteger<int>(bottom, high);
    if (!l || !r || !t || !b)
        return {0, -1, 0, -1};
    return {*l, *r, *t, *b};
}

// The row scan shared by template extraction and candidate search: rows from
// top to bottom in steps of `step` pixels; in each row the shape is tested
// only to find its two ends (at whole image units) and every position between
// them that lies on the image is visited.
template <class Shape, class Visit>
void ScanShapeRows(const Shape& shape, const ShapeBounds& b, const TrackingImage& image, int step,
                   Visit&& visit)
{
    const double stepX = image.PixelSizeX() * step;
    const double stepY = image.PixelSizeY() * step;
    if (!(stepX > 0) || !(stepY > 0))
        return;
    const double left = image.PhysicalLeft();
    const double right = image.PhysicalRight();
    const double top = image.PhysicalTop();
    const double bottom = image.PhysicalBottom();
    for (double y = b.top; y <= b.bottom; y += stepY) {
        int first = b.left;
        while (first < b.right && !shape.Contains(first, y))
            ++first;
        int last = b.right;
        while (last > first && !shape.Contains(last, y))
            --last;
        if (first == last && !shape.Contains(first, y))
            continue;
        if (y < top || y >= bottom)
            continue;
        for (double x = first; x <= last; x += stepX) {
            if (x >= left && x < right)
                visit(x, y);
        }
    }
}

} // namespace orbisk
