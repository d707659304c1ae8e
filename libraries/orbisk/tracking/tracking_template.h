#pragma once

#include "images/pixel_location.h"
#include "tracking/pixel_types.h"
#include "tracking/row_scan.h"
#include "tracking/tracking_image.h"

#include <Eigen/Core>

#include <array>
#include <vector>

namespace orbisk {

// A rectangle given by its centre and two half-axis vectors, in image units:
// centre + a*2*axis1 + b*2*axis2 - axis1 - axis2 for a, b in [0, 1].
class CTemplate
{
public:
    Eigen::Vector2d centre{0.0, 0.0};
    Eigen::Vector2d axis1{10.0, 0.0};
    Eigen::Vector2d axis2{0.0, 10.0};

    virtual ~CTemplate() = default;

    ShapeBounds GetBounds() const;
    // centre - a1 - a2, centre + a1 - a2, centre + a1 + a2, centre - a1 + a2.
    std::array<Eigen::Vector2d, 4> GetCorners() const;
    // True inside the closed rectangle, also for turned or sheared axes.
    bool Contains(double x, double y) const;
    // The template's pixels sampled every `step` pixels; returns their
    // rounded mean (0 when there is none).
    int ExtractPixels(const TrackingImage& image, std::vector<CfPixel>& pixels, int step) const;
    // Candidate positions of a search region; with `nearestFirst` ordered by
    // elliptic distance from the centre in half-axis units (ties keep scan order).
    void GetCandidatePositions(const TrackingImage& image, std::vector<CnPixelLoc>& positions, int step,
                               bool nearestFirst) const;
};

// Template pixels of any shape with a Contains test and bounds.
template <class Shape>
int ExtractShapePixels(const Shape& shape, const ShapeBounds& bounds, const TrackingImage& image,
                       std::vector<CfPixel>& pixels, int step)
{
    pixels.clear();
    int64_t sum = 0;
    ScanShapeRows(shape, bounds, image, step, [&](double x, double y) {
        const int px = static_cast<int>(std::floor(image.PhysicalToPixelX(x) + 0.5));
        const int py = static_cast<int>(std::floor(image.PhysicalToPixelY(y) + 0.5));
        // Rounding can reach one past the last column or row.
        if (px < 0 || py < 0 || px >= image.Width() || py >= image.Height())
            return;
        CfPixel p;
        p.x = static_cast<float>(image.PixelToPhysicalX(px));
        p.y = static_cast<float>(image.PixelToPhysicalY(py));
        p.value = static_cast<uint16_t>(image.Value(px, py));
        p.valid = true;
        sum += p.value;
        pixels.push_back(p);
    });
    if (pixels.empty())
        return 0;
    return static_cast<int>(static_cast<double>(sum) / static_cast<double>(pixels.size()) + 0.5);
}

// Solves p = a*u + b*v for (a, b); false when u and v are parallel.
bool SolveAxes(const Eigen::Vector2d& u, const Eigen::Vector2d& v, const Eigen::Vector2d& p, double& a,
               double& b);

} // namespace orbisk
