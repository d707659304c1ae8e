/*
 * Works out the strains of the current structure's polygons by comparing their points with the
 * same points in a reference structure. CalcPolygonStrains pairs polygons by id, BuildVectorLists
 * turns the shared points into two matching lists of vectors from the polygon's centre, and
 * CStrain2 derives the strains from them. The results go into the current polygon and from there
 * into the structure's maxima and minima, which must be reset before the first polygon is taken
 * in.
 */
#include "review/calc_strains.h"

#include "tracking/strain2.h"

#include <cmath>

namespace review {

namespace {

// Start value for the extremes, meant to lie beyond real strains so that the first one replaces
// it. When no polygon gives a value, the maximum stays at -999999 and the minimum at 999999.
constexpr double kNoExtreme = 999999.0;
// Far below any strain an image can show.
constexpr double kNoStrain = 1e-9;

// The mean of the corners that both structures have. Integer centroids would
// shift one list against the other by up to a pixel: a rigid move would read
// as strain.
bool CommonCornerMeans(const objectdata& reference, const objectdata& current, const ZPoly& polygon,
                       Eigen::Vector2d& referenceMean, Eigen::Vector2d& currentMean)
{
    referenceMean.setZero();
    currentMean.setZero();
    int count = 0;
    for (uint32_t id : polygon.m_Corners) {
        const ZPoint* r = reference.FindPoint(id);
        const ZPoint* c = current.FindPoint(id);
        if (!r || !c)
            continue;
        referenceMean += Eigen::Vector2d(r->m_X, r->m_Y);
        currentMean += Eigen::Vector2d(c->m_X, c->m_Y);
        ++count;
    }
    if (count == 0)
        return false;
    referenceMean /= count;
    currentMean /= count;
    return true;
}

void ResetExtremes(objectdata& structure)
{
    double* max = structure.m_Maximum.m_Results;
    double* min = structure.m_Minimum.m_Results;
    for (int i : {0, 1, 2, 3, 4}) {
        max[i] = -kNoExtreme;
        min[i] = kNoExtreme;
    }
    // Slot 6 is the angle, which is folded to -90 to 90 degrees, so the first angle replaces both
    // limits.
    max[6] = -180.0;
    min[6] = 180.0;
}

void TakeExtreme(double value, double& max, double& min)
{
    // Two separate tests, not an else: after a reset the first value, say 0.02, must become both
    // maximum and minimum.
    if (value > max)
        max = value;
    if (value < min)
        min = value;
}

void UpdateExtremes(const ZPoly& polygon, objectdata& structure)
{
    const double* r = polygon.m_Results;
    double* max = structure.m_Maximum.m_Results;
    double* min = structure.m_Minimum.m_Results;
    // Slots 4 and 5 of a polygon hold the direction vector and have no extremes; slot 4 of the
    // extremes holds the ratio of the principal strains instead.
    for (int i : {0, 1, 2, 3, 6})
        TakeExtreme(r[i], max[i], min[i]);
    // A polygon without a second principal strain has no ratio. The fit leaves
    // rounding noise where the strain is 0: a stretch along one axis must not
    // give a ratio of 1e14.
    if (std::fabs(r[1]) > kNoStrain)
        TakeExtreme(r[0] / r[1], max[4], min[4]);
}

} // namespace

// Both lists stay in step, entry by entry, because a point missing from either structure is left
// out of both. They come back empty when the structures share no corner.
CCalcStrains::VectorLists CCalcStrains::BuildVectorLists(const objectdata& reference,
                                                         const ZPoly& referencePolygon,
                                                         const objectdata& current, bool sixteenPoints)
{
    VectorLists lists;
    Eigen::Vector2d referenceMean;
    Eigen::Vector2d currentMean;
    if (!CommonCornerMeans(reference, current, referencePolygon, referenceMean, currentMean))
        return lists;
    // The centre comes from the corners even when the neighbours are compared, so the neighbour
    // vectors need not sum to zero.
    const std::vector<uint32_t>& ids =
        sixteenPoints ? referencePolygon.m_Neighbours : referencePolygon.m_Corners;
    for (uint32_t id : ids) {
        const ZPoint* r = reference.FindPoint(id);
        const ZPoint* c = current.FindPoint(id);
        if (!r || !c)
            continue;
        lists.reference.push_back(Eigen::Vector2d(r->m_X, r->m_Y) - referenceMean);
        lists.current.push_back(Eigen::Vector2d(c->m_X, c->m_Y) - currentMean);
    }
    return lists;
}

void CCalcStrains::CalcPolygonStrains(objectdata& reference, objectdata& current, bool sixteenPoints) const
{
    for (auto& [id, polygon] : reference.m_Polygons)
        std::fill(std::begin(polygon.m_Results), std::end(polygon.m_Results), 0.0);
    ResetExtremes(current);
    for (const auto& [id, referencePolygon] : reference.m_Polygons) {
        const auto found = current.m_Polygons.find(id);
        if (found == current.m_Polygons.end())
            continue;
        ZPoly& polygon = found->second;
        const VectorLists lists = BuildVectorLists(reference, referencePolygon, current, sixteenPoints);
        // Two corners give opposite vectors about their mean, which span a single direction and
        // cannot describe a deformation in the plane.
        if (lists.reference.size() < 3)
            continue;
        orbisk::CStrain2 strain(lists.reference, lists.current);
        double e1 = 0, e2 = 0, ex = 0, ey = 0;
        Eigen::Vector2d direction;
        if (strain.ComputeStrains(e1, e2, direction, ex, ey) < 0)
            continue;
        // A principal direction is an axis, so a vector and its opposite must give one angle. For
        // (-1, -1) atan2 gives 135, folded to -45, the same as for (1, 1). The y is negated
        // because image rows count downwards.
        double angle = std::atan2(-direction.y(), direction.x()) * 180.0 / 3.141592653589793;
        if (angle < -90.0)
            angle += 180.0;
        else if (angle > 90.0)
            angle -= 180.0;
        // UpdateExtremes relies on this order: principal strains in 0 and 1, angle in 6.
        const double results[7] = {e1, e2, ex, ey, direction.x(), direction.y(), angle};
        std::copy(std::begin(results), std::end(results), std::begin(polygon.m_Results));
        UpdateExtremes(polygon, current);
    }
}

} // namespace review
