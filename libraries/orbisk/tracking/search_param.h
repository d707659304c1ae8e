#pragma once

#include "tracking/polygon_template.h"
#include "tracking/tracking_template.h"

#include <Eigen/Core>

#include <array>

namespace orbisk {

// Everything one search needs: the template in the source image, the region
// of candidate positions in the target image and the 2x2 transform that
// carries offsets from the template centre into the target. The transform is
// a plain value, so worker threads of a search can read it freely.
class CSearchParam
{
public:
    CTemplate templ;
    CTemplate searchRegion;                              // its centre is the search centre
    Eigen::Matrix2d transform = Eigen::Matrix2d::Zero(); // callers set it before a search
    double minStep = 1.0;                                // sub-pixel resolution; refinement runs only below 1
    int templateStep = 1;                                // template sampling step, pixels
    int searchStep = 1;                                  // candidate spacing, pixels
    CPolygonTemplate polygon;
    bool usePolygon = false;
    int polygonMargin = 0; // growth of group polygons, image units

    virtual ~CSearchParam() = default;

    // The elements in the order (0,0), (1,0), (0,1), (1,1).
    std::array<double, 4> GetTransform() const;
    void SetRotation(double degrees);
};

} // namespace orbisk
