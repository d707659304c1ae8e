#pragma once

#include <utility>
#include <vector>

namespace orbisk {

// Least-squares height fits of the calibration procedures.

// The least-squares height line y = meanY + slope (x - meanX) through (x, y)
// points, and its R-squared 1 - sum (yhat - y)^2 / sum (y - meanY)^2 (1 when
// every y is equal and the line meets them). Not fitted with fewer than two
// points, all x equal, or means that are not finite.
struct HeightLine
{
    double meanX = 0.0;
    double meanY = 0.0;
    double slope = 0.0;
    double rSquared = 0.0;
    bool fitted = false;

    double At(double x) const { return meanY + slope * (x - meanX); }
};
HeightLine FitHeightLine(const std::vector<std::pair<double, double>>& points);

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
