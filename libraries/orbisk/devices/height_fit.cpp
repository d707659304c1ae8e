/*
 * Fits a line and a plane to height points by least squares, in two passes: the means first, then
 * sums of deviations from them. A failed fit returns a default-constructed result, with zero
 * coefficients and fitted false. FitLineSlope passes on the slope alone, so its 0 covers both a
 * level line and a failed fit.
 */
#include "devices/height_fit.h"

#include <cmath>

namespace orbisk {

HeightLine FitHeightLine(const std::vector<std::pair<double, double>>& points)
{
    if (points.size() < 2)
        return {};
    HeightLine line;
    for (const auto& [x, y] : points) {
        line.meanX += x;
        line.meanY += y;
    }
    line.meanX /= static_cast<double>(points.size());
    line.meanY /= static_cast<double>(points.size());
    if (!std::isfinite(line.meanX) || !std::isfinite(line.meanY))
        return {};
    double sxx = 0.0;
    double sxy = 0.0;
    for (const auto& [x, y] : points) {
        sxx += (x - line.meanX) * (x - line.meanX);
        sxy += (x - line.meanX) * (y - line.meanY);
    }
    // Written as a negation so that a NaN sum is refused along with 0.
    if (!(sxx > 0.0) || !std::isfinite(sxy))
        return {};
    // For (0,1), (1,3), (2,5) the means are 1 and 3, sxx is 2 and sxy is 4, so the slope is 2.
    line.slope = sxy / sxx;
    double residual = 0.0;
    double spread = 0.0;
    for (const auto& [x, y] : points) {
        residual += (line.At(x) - y) * (line.At(x) - y);
        spread += (y - line.meanY) * (y - line.meanY);
    }
    line.rSquared = spread > 0.0 ? 1.0 - residual / spread : 1.0;
    line.fitted = true;
    return line;
}

double FitLineSlope(const std::vector<std::pair<double, double>>& points)
{
    return FitHeightLine(points).slope;
}

HeightPlane FitHeightPlane(const std::vector<HeightPoint>& points)
{
    if (points.size() < 3)
        return {};
    HeightPoint mean;
    for (const HeightPoint& p : points) {
        mean.x += p.x;
        mean.y += p.y;
        mean.z += p.z;
    }
    const double n = static_cast<double>(points.size());
    mean.x /= n;
    mean.y /= n;
    mean.z /= n;
    if (!std::isfinite(mean.x) || !std::isfinite(mean.y) || !std::isfinite(mean.z))
        return {};
    double sxx = 0.0, sxy = 0.0, syy = 0.0, sxz = 0.0, syz = 0.0;
    for (const HeightPoint& p : points) {
        const double dx = p.x - mean.x;
        const double dy = p.y - mean.y;
        const double dz = p.z - mean.z;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
        sxz += dx * dz;
        syz += dy * dz;
    }
    const double d = sxx * syy - sxy * sxy;
    // The determinant is 0 when the points lie on one line in x and y: (0,0), (1,1), (2,2) give
    // three sums of 2 and 2 * 2 - 2 * 2 = 0.
    if (d == 0.0 || !std::isfinite(d))
        return {};
    HeightPlane plane;
    plane.slopeX = (syy * sxz - sxy * syz) / d;
    plane.slopeY = (sxx * syz - sxy * sxz) / d;
    plane.intercept = mean.z - plane.slopeX * mean.x - plane.slopeY * mean.y;
    plane.fitted = true;
    return plane;
}

} // namespace orbisk
