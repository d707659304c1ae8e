#pragma once

#include "tracking/pixel_types.h"
#include "tracking/row_scan.h"
#include "tracking/tracking_image.h"

#include <Eigen/Core>

#include <vector>

namespace orbisk {

using PointList2 = std::vector<Eigen::Vector2d>;

// Moves every point away from the points' centroid by `margin` along its ray
// (toward it for a negative margin); a point at the centroid stays there.
void ExpandPolygon(PointList2& points, double margin);

// A closed polygon template, in image units.
class CPolygonTemplate
{
public:
    Eigen::Vector2d centroid{0.0, 0.0};
    PointList2 vertices;

    virtual ~CPolygonTemplate() = default;

    // The vertices are the points grown by `margin` from their centroid.
    void Build(const PointList2& points, double margin);
    // Extremes of the vertices, truncated toward zero; unchanged when empty.
    void GetBounds(int& minX, int& maxX, int& minY, int& maxY) const;
    // Even-odd test; a polygon without vertices contains nothing.
    bool Contains(double x, double y) const;
    int ExtractPixels(const TrackingImage& image, std::vector<CfPixel>& pixels, int step) const;
};

} // namespace orbisk
