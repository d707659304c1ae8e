#pragma once

#include "review/object_data.h"

#include <Eigen/Core>

#include <vector>

namespace review {

// The homogeneous strain of every polygon between a reference structure and
// the current one, for the strain overlay, and the extremes over all polygons.
class CCalcStrains
{
public:
    virtual ~CCalcStrains() = default;

    // The vectors of one polygon pair that the strain is fitted to: each
    // point (the corners, or with `sixteenPoints` the reference cell's
    // neighbourhood) minus the mean of the corners, in either structure. Ids
    // missing from either structure are left out of both lists and of the means.
    struct VectorLists
    {
        std::vector<Eigen::Vector2d> reference;
        std::vector<Eigen::Vector2d> current;
    };
    static VectorLists BuildVectorLists(const objectdata& reference, const ZPoly& referencePolygon,
                                        const objectdata& current, bool sixteenPoints);

    // Zeroes the reference polygons' results; stores the seven results (E1,
    // E2, Ex, Ey, direction x and y, angle in -90..90 degrees) in each current
    // polygon that has a reference counterpart and at least three vectors
    // (else, or when the fit fails, its results stay), and the extremes in the
    // current structure's maximum and minimum records (result 4 there: the
    // ratio E1 / E2, from polygons whose E2 is not 0).
    void CalcPolygonStrains(objectdata& reference, objectdata& current, bool sixteenPoints) const;
};

} // namespace review
