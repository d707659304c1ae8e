/*
 * Turns a list of points into a closed polygon grown about its centroid, and tells a row scan
 * which positions lie inside it. Build has to run first, since bounds, containment and extraction
 * all read the stored vertices. Extraction derives the bounds, then hands them on together with
 * the polygon itself.
 */
#include "tracking/polygon_template.h"

#include "tracking/tracking_template.h"

#include <algorithm>

namespace orbisk {

namespace {

Eigen::Vector2d Centroid(const PointList2& points)
{
    // The plain mean of the points, not the area centroid, so points crowded along one edge pull
    // it that way.
    Eigen::Vector2d sum(0.0, 0.0);
    for (const auto& p : points)
        sum += p;
    return points.empty() ? sum : Eigen::Vector2d(sum / static_cast<double>(points.size()));
}

Eigen::Vector2d Grow(const Eigen::Vector2d& p, const Eigen::Vector2d& centroid, double margin)
{
    const Eigen::Vector2d d = p - centroid;
    const double length = d.norm();
    // A point on the centroid has no ray to follow, and the division below would give NaN.
    if (length == 0.0)
        return centroid;
    // At distance 5 with margin 2, the offset is scaled by 7/5.
    return centroid + d * (length + margin) / length;
}

} // namespace

void ExpandPolygon(PointList2& points, double margin)
{
    // Taken before the loop, because the points are overwritten in place.
    const Eigen::Vector2d centroid = Centroid(points);
    for (auto& p : points)
        p = Grow(p, centroid, margin);
}

void CPolygonTemplate::Build(const PointList2& points, double margin)
{
    centroid = Centroid(points);
    vertices.clear();
    for (const auto& p : points)
        vertices.push_back(Grow(p, centroid, margin));
}

void CPolygonTemplate::GetBounds(int& minX, int& maxX, int& minY, int& maxY) const
{
    if (vertices.empty())
        return;
    double x0 = vertices[0].x(), x1 = x0, y0 = vertices[0].y(), y1 = y0;
    for (const auto& v : vertices) {
        x0 = std::min(x0, v.x());
        x1 = std::max(x1, v.x());
        y0 = std::min(y0, v.y());
        y1 = std::max(y1, v.y());
    }
    const ShapeBounds b = WholeBounds(x0, x1, y0, y1, Rounding::TowardZero, Rounding::TowardZero);
    minX = b.left;
    maxX = b.right;
    minY = b.top;
    maxY = b.bottom;
}

bool CPolygonTemplate::Contains(double x, double y) const
{
    bool inside = false;
    const size_t n = vertices.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = vertices[i].x(), yi = vertices[i].y();
        const double xj = vertices[j].x(), yj = vertices[j].y();
        const double lhs = (yj - yi) * (x - xi);
        const double rhs = (y - yi) * (xj - xi);
        // Counts edges crossed to the right of the point. Each y range is half-open, so a vertex
        // shared by two rising edges counts once and horizontal edges never count.
        if ((yi <= y && y < yj && lhs < rhs) || (yj <= y && y < yi && lhs > rhs))
            inside = !inside;
    }
    return inside;
}

int CPolygonTemplate::ExtractPixels(const TrackingImage& image, std::vector<CfPixel>& pixels, int step) const
{
    pixels.clear();
    if (vertices.empty())
        return 0;
    ShapeBounds b;
    GetBounds(b.left, b.right, b.top, b.bottom);
    return ExtractShapePixels(*this, b, image, pixels, step);
}

} // namespace orbisk
