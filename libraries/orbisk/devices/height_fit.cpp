#include "devices/height_fit.h"

#include <cmath>

namespace orbisk {

double FitLineSlope(const std::vector<std::pair<double, double>>& points)
{
    if (points.size() < 2)
        return 0.0;
    double meanX = 0.0;
    double meanY = 0.0;
    for (const auto& [x, y] : points) {
        meanX += x;
        meanY += y;
    }
    meanX /= static_cast<double>(points.size());
    meanY /= static_cast<double>(points.size());
    if (!std::isfinite(meanX) || !std::isfinite(meanY))
        return 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    for (const auto& [x, y] : points) {
        sxx += (x - meanX) * (x - meanX);
        sxy += (x - meanX) * (y - meanY);
    }
    return sxx > 0.0 ? sxy / sxx : 0.0;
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
