#pragma once

#include <utility>
#include <vector>

namespace orbisk {

// Least-squares height fits of the calibration procedures.

// Slope of the line y = a + b x through the points; 0 when it cannot be
// fitted (fewer than two points, all x equal, means not finite).
double FitLineSlope(const std::vector<std::pair<double, double>>& points);

struct HeightPoint
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// z = intercept + slopeX x + slopeY y; all zero when the fit fails (fewer
// than three points, a singular system, means not finite).
struct HeightPlane
{
    double slopeX = 0.0;
    double slopeY = 0.0;
    double intercept = 0.0;
    bool fitted = false;
};
HeightPlane FitHeightPlane(const std::vector<HeightPoint>& points);

} // namespace orbisk
