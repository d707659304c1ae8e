#pragma once

#include "review/object_data.h"

#include <stdexcept>
#include <vector>

namespace review {

// Distances between structure points and positions in image pixels, as the
// picking and the overlays measure them (float, the root taken in double).
float ZPointDistance(const ZPoint& a, const ZPoint& b);
float ZPointDistanceTo(const ZPoint& a, float x, float y);
// From a polygon's whole-pixel centre to a whole-pixel position.
double PixelDistance(const ZPoly& poly, int x, int y);
// From P to the segment A-B, measured to the foot rounded to whole pixels:
// past B the distance to B, before A the distance to A; a segment of no
// length is its one point.
float PointToSegmentDistance(int px, int py, const ZPoint& a, const ZPoint& b);

// The element at `index` taken round the vector: -1 is the last, size() the
// first (any index wraps). Throws std::out_of_range for an empty vector.
template <class T> const T& CyclicAt(const std::vector<T>& values, int index)
{
    if (values.empty())
        throw std::out_of_range("CyclicAt of an empty vector");
    const long long size = static_cast<long long>(values.size());
    return values[static_cast<size_t>(((index % size) + size) % size)];
}

} // namespace review
