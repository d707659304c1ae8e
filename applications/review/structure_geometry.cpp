/*
 * Measures distances between structure points, polygon centres and pixels. The float measures
 * share one helper, while centres use whole numbers until the root.
 */
#include "review/structure_geometry.h"

#include <cmath>

namespace review {

namespace {

float Length(float dx, float dy)
{
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

} // namespace

float ZPointDistance(const ZPoint& a, const ZPoint& b)
{
    return Length(a.m_X - b.m_X, a.m_Y - b.m_Y);
}

float ZPointDistanceTo(const ZPoint& a, float x, float y)
{
    return Length(a.m_X - x, a.m_Y - y);
}

double PixelDistance(const ZPoly& poly, int x, int y)
{
    // Widened before squaring: a difference of 50000 squares to 2500000000, more than a 32-bit int
    // holds.
    const long long dx = static_cast<long long>(poly.m_CentroidX) - x;
    const long long dy = static_cast<long long>(poly.m_CentroidY) - y;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

float PointToSegmentDistance(int px, int py, const ZPoint& a, const ZPoint& b)
{
    const float wx = static_cast<float>(px) - a.m_X, wy = static_cast<float>(py) - a.m_Y;
    const float dx = b.m_X - a.m_X, dy = b.m_Y - a.m_Y;
    const float dot = wx * dx + wy * dy;
    const float length = Length(dx, dy);
    // A segment of no length is its one point.
    if (length == 0)
        return Length(wx, wy);
    const double t = static_cast<double>(dot) / length / length;
    // The offset from A is rounded, not the foot's position. For P (3, 1), A (0.4, 0) and B (10.4,
    // 0), t is 0.26 and 2.6 becomes 3, so the foot is at x 3.4.
    const float fx = static_cast<float>(std::floor(dx * t + 0.5)),
                fy = static_cast<float>(std::floor(dy * t + 0.5));
    if (Length(fx, fy) / length > 1)
        return ZPointDistanceTo(b, static_cast<float>(px), static_cast<float>(py));
    if (dot < 0)
        return Length(wx, wy);
    return Length(wx - fx, wy - fy);
}

} // namespace review
