/*
 * Answers geometric questions about a rectangle that may be turned or sheared, and lists the
 * pixels or positions inside it. Points are expressed in the rectangle's own axes by SolveAxes,
 * which serves both the inside test and the distance ordering. Extraction and candidate listing
 * pass the shape and its bounds to a shared row scan.
 */
#include "tracking/tracking_template.h"

#include "images/numeric_helpers.h"

#include <algorithm>
#include <cmath>

namespace orbisk {

// Cramer's rule: u = (2,0), v = (0,4), p = (1,1) give det 8, a = 0.5 and b = 0.25. On false, a and
// b are left as they were.
bool SolveAxes(const Eigen::Vector2d& u, const Eigen::Vector2d& v, const Eigen::Vector2d& p, double& a,
               double& b)
{
    const double det = u.x() * v.y() - u.y() * v.x();
    if (det == 0.0)
        return false;
    a = (p.x() * v.y() - p.y() * v.x()) / det;
    b = (u.x() * p.y() - u.y() * p.x()) / det;
    return true;
}

ShapeBounds CTemplate::GetBounds() const
{
    // The half extent along a coordinate is the sum of both axes' absolute parts: axes (0,10) and
    // (-4,0) reach 4 in x and 10 in y.
    const float hx = static_cast<float>(std::abs(axis1.x()) + std::abs(axis2.x()));
    const float hy = static_cast<float>(std::abs(axis1.y()) + std::abs(axis2.y()));
    return WholeBounds(centre.x() - hx, centre.x() + hx, centre.y() - hy, centre.y() + hy, Rounding::Down,
                       Rounding::Up);
}

std::array<Eigen::Vector2d, 4> CTemplate::GetCorners() const
{
    return {centre - axis1 - axis2, centre + axis1 - axis2, centre + axis1 + axis2, centre - axis1 + axis2};
}

bool CTemplate::Contains(double x, double y) const
{
    const Eigen::Vector2d p(x, y);
    double a = 0;
    double b = 0;
    // With whole edges as axes and the first corner as origin, inside means both factors lie in 0
    // to 1, ends included.
    if (SolveAxes(2.0 * axis1, 2.0 * axis2, p - (centre - axis1 - axis2), a, b))
        return a >= 0.0 && a <= 1.0 && b >= 0.0 && b <= 1.0;

    // Parallel or vanishing axes: the rectangle collapses to a segment (or its centre).
    const auto corners = GetCorners();
    // The longer diagonal spans the segment. For opposed axes (3,0) and (-3,0) the first diagonal
    // vanishes and the second is 12 long.
    Eigen::Vector2d w = corners[2] - corners[0];
    if ((corners[1] - corners[3]).squaredNorm() > w.squaredNorm())
        w = corners[1] - corners[3];
    const Eigen::Vector2d d = p - centre;
    // Both axes are zero, so only the centre itself counts; this also keeps the division below
    // from being by zero.
    if (w.squaredNorm() == 0.0)
        return d.squaredNorm() == 0.0;
    if (d.x() * w.y() - d.y() * w.x() != 0.0)
        return false;
    // Measured from the centre in units of the whole segment, so its ends lie at -0.5 and 0.5.
    const double t = d.dot(w) / w.squaredNorm();
    return t >= -0.5 && t <= 0.5;
}

int CTemplate::ExtractPixels(const TrackingImage& image, std::vector<CfPixel>& pixels, int step) const
{
    return ExtractShapePixels(*this, GetBounds(), image, pixels, step);
}

void CTemplate::GetCandidatePositions(const TrackingImage& image, std::vector<CnPixelLoc>& positions,
                                      int step, bool nearestFirst) const
{
    positions.clear();
    ScanShapeRows(*this, GetBounds(), image, step, [&](double x, double y) {
        positions.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
    });
    if (!nearestFirst)
        return;
    // A key of 1 lies on the ellipse through the ends of the half axes. Where the axes cannot be
    // solved, plain distance takes its place.
    std::vector<double> keys(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const Eigen::Vector2d d(positions[i].x - centre.x(), positions[i].y - centre.y());
        double a = 0;
        double b = 0;
        keys[i] = SolveAxes(axis1, axis2, d, a, b) ? std::sqrt(a * a + b * b) : d.norm();
    }
    SortPixelLocsByValue(positions, keys.data(), true);
}

} // namespace orbisk
