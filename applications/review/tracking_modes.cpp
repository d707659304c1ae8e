#include "review/tracking_modes.h"

#include "platform/number_text.h"
#include "tracking/ncc_tracker.h"
#include "tracking/strain2.h"

#include <cmath>

namespace review {

using orbisk::CNCCTracker;
using orbisk::CSearchParam;
using orbisk::Point;
using orbisk::TrackingImage;

namespace {

Eigen::Vector2d ToUnits(const TrackingImage& image, double x, double y)
{
    return {image.PixelToPhysicalX(x), image.PixelToPhysicalY(y)};
}

Eigen::Vector2d ToUnits(const TrackingImage& image, const ZPoint& p)
{
    return ToUnits(image, p.m_X, p.m_Y);
}

Point MakePoint(const Eigen::Vector2d& at, uint32_t id)
{
    Point p;
    p.x = at.x();
    p.y = at.y();
    p.id = static_cast<int32_t>(id);
    return p;
}

// Stores a search result (image units of the current image) as pixels.
void Store(objectdata& structure, const TrackingImage& image, Point found, uint32_t id)
{
    found.x = image.PhysicalToPixelX(found.x);
    found.y = image.PhysicalToPixelY(found.y);
    found.id = static_cast<int32_t>(id);
    structure.SetTrackedPoint(found);
}

bool Step(const TrackingStep& step)
{
    return !step.progress || step.progress->Step();
}

// Where a point is expected in the current image, in pixels: its earlier
// result there (when asked for), else where it was in the previous image,
// else where it is in the reference.
const ZPoint& Expected(const TrackingStep& step, uint32_t id, const ZPoint& reference, bool useCurrent)
{
    if (useCurrent) {
        if (const ZPoint* p = step.current.FindPoint(id))
            return *p;
    }
    if (const ZPoint* p = step.previous.FindPoint(id))
        return *p;
    return reference;
}

struct Group
{
    std::vector<uint32_t> ids;
    std::vector<Eigen::Vector2d> reference; // image units of the reference image
    std::vector<Eigen::Vector2d> expected;  // image units of the current image
    Eigen::Vector2d referenceCentre;
    Eigen::Vector2d expectedCentre;
    double angle = 0; // estimated rotation, degrees
};

// The group's positions and its estimated rotation; false when a point of
// the group is missing from the reference structure (the group is not tracked).
bool EstimateGroup(const TrackingStep& step, size_t g, size_t m, CSearchParam& param, Group& group)
{
    group.ids.assign(step.ids.begin() + static_cast<std::ptrdiff_t>(g * m),
                     step.ids.begin() + static_cast<std::ptrdiff_t>(g * m + m));
    group.reference.clear();
    group.expected.clear();
    Eigen::Vector2d sum(0, 0);
    for (uint32_t id : group.ids) {
        const ZPoint* r = step.reference.FindPoint(id);
        if (!r)
            return false;
        group.reference.push_back(ToUnits(step.referenceImage, *r));
        const ZPoint& e = Expected(step, id, *r, step.searchCenterAt == 1);
        group.expected.push_back(ToUnits(step.currentImage, e));
        sum += group.expected.back();
    }
    group.expectedCentre = sum / static_cast<double>(m);
    param.polygon.Build(group.reference, param.polygonMargin);
    group.referenceCentre = param.polygon.centroid;
    std::vector<Eigen::Vector2d> r, e;
    for (size_t j = 0; j < m; ++j) {
        r.push_back(group.reference[j] - group.referenceCentre);
        e.push_back(group.expected[j] - group.expectedCentre);
    }
    orbisk::CStrain2 strain(r, e);
    group.angle = strain.Compute() > 0 ? strain.RotationAngle() : 0.0;
    return true;
}

} // namespace

CSearchParam MakeRunSearchParam(const TrackingSet& set)
{
    CSearchParam param;
    param.templ.axis1 = {(set.templateX - 1) / 2.0, 0};
    param.templ.axis2 = {0, (set.templateY - 1) / 2.0};
    param.searchRegion.axis1 = {(set.searchX - 1) / 2.0, 0};
    param.searchRegion.axis2 = {0, (set.searchY - 1) / 2.0};
    param.templateStep = set.binningTemplate;
    param.searchStep = set.binningSearch;
    param.transform.setIdentity();
    param.minStep = 0.125;
    if (set.includeRotation) {
        param.usePolygon = true;
        param.polygonMargin = set.expandPixels;
        if (!set.subPixel)
            param.minStep = 1.0;
    }
    return param;
}

void ApplyDeformation(CSearchParam& param, const TrackingSet& set, size_t k)
{
    param.transform.setIdentity();
    if (set.useDeformableTemplates && k < set.stretchX.size() && k < set.stretchY.size()) {
        param.transform(0, 0) = 1 + (set.stretchX[k] - 1) * set.deformationFactor;
        param.transform(1, 1) = 1 + (set.stretchY[k] - 1) * set.deformationFactor;
    }
}

int TrackPoints(TrackingStep& step)
{
    CNCCTracker tracker;
    Point found;
    const TrackingOptions& o = step.options;
    for (uint32_t id : step.ids) {
        if (const ZPoint* r = step.reference.FindPoint(id)) {
            const Point input = MakePoint(ToUnits(step.referenceImage, *r), id);
            step.param.templ.centre = {input.x, input.y};
            const ZPoint& start = Expected(step, id, *r, step.searchCenterAt == 1);
            step.param.searchRegion.centre = ToUnits(step.currentImage, start);
            const bool threads = o.useMultiThreadTracking && o.threadCount > 1;
            if (o.usePyramidTracking)
                tracker.TrackPoint(step.referenceImage, step.currentImage, step.param, input, found,
                                   o.nearestFirstMode, o.acceptThreshold, o.localWindow,
                                   threads ? o.threadCount : 1);
            else if (o.nearestFirstMode)
                tracker.SearchNearestFirst(step.referenceImage, step.currentImage, step.param, input, found,
                                           o.acceptThreshold, o.localWindow);
            else if (threads)
                tracker.SearchParallel(step.referenceImage, step.currentImage, step.param, input, found,
                                       o.threadCount, true);
            else
                tracker.SearchSerial(step.referenceImage, step.currentImage, step.param, input, found, false,
                                     0.8, true);
            Store(step.current, step.currentImage, found, id);
        }
        if (!Step(step))
            return -1;
    }
    step.current.m_Polygons = step.reference.m_Polygons;
    step.current.UpdateGeometry();
    step.current.m_Grid = step.reference.m_Grid;
    return 1;
}

int TrackRigidGroups(TrackingStep& step, double degreeRange, double angleIncrement,
                     const std::string& csvPath, const std::string& targetName)
{
    CNCCTracker tracker;
    CSearchParam param = step.param;
    const size_t m = static_cast<size_t>(step.options.rigidGroupSize);
    const int angles = RotationTrialAngles(degreeRange, angleIncrement);
    if (angles == 0)
        return -1;
    Group group;
    for (size_t g = 0; m > 0 && (g + 1) * m <= step.ids.size(); ++g) {
        if (EstimateGroup(step, g, m, param, group)) {
            double bestScore = -100000000.0;
            double bestAngle = group.angle;
            Eigen::Matrix2d bestTransform = Eigen::Matrix2d::Identity();
            Point best = MakePoint(group.expectedCentre, group.ids.front());
            for (int k = 0; k < angles; ++k) {
                const double angle = group.angle - degreeRange + k * angleIncrement;
                param.SetRotation(angle);
                param.templ.centre = group.referenceCentre;
                param.searchRegion.centre = group.expectedCentre;
                Point found;
                tracker.SearchSerial(step.referenceImage, step.currentImage, param,
                                     MakePoint(group.referenceCentre, group.ids.front()), found, false, 0.8,
                                     true);
                if (found.value > bestScore) {
                    bestScore = found.value;
                    best = found;
                    bestTransform = param.transform;
                    bestAngle = angle;
                }
            }
            const Eigen::Vector2d centre(step.currentImage.PhysicalToPixelX(best.x),
                                         step.currentImage.PhysicalToPixelY(best.y));
            for (size_t j = 0; j < m; ++j) {
                const Eigen::Vector2d at =
                    centre + bestTransform * (group.reference[j] - group.referenceCentre);
                Point p = MakePoint(at, group.ids[j]);
                p.value = bestScore;
                step.current.SetTrackedPoint(p);
            }
            orbisk::AppendTextLine(
                csvPath,
                orbisk::FormatC("%s,%d,%f,%f,%f,%f,%f,%f", targetName.c_str(), static_cast<int>(g + 1),
                                bestAngle, bestAngle - group.angle, best.x - group.referenceCentre.x(),
                                best.y - group.referenceCentre.y(), best.x - group.expectedCentre.x(),
                                best.y - group.expectedCentre.y()),
                true);
        }
        if (!Step(step))
            return -1;
    }
    return 1;
}

GroupPointTemplate MakeGroupPointTemplate(const std::vector<Eigen::Vector2d>& group, size_t j, double a,
                                          double b, int32_t expandPixels, bool fixedNeighbourOrder)
{
    static const int kFour[4][2] = {{3, 1}, {2, 0}, {1, 3}, {0, 2}};
    static const int kSix[6][2] = {{5, 1}, {2, 0}, {1, 5}, {2, 4}, {5, 3}, {0, 2}};
    // Other group sizes have no neighbour table: the run's rectangle.
    if (!fixedNeighbourOrder || (group.size() != 4 && group.size() != 6) || j >= group.size())
        return {{a, 0}, {0, b}, {0, 0}};
    const int* neighbours = group.size() == 4 ? kFour[j] : kSix[j];
    auto unit = [](const Eigen::Vector2d& d) {
        const double length = d.norm();
        return length == 0.0 ? Eigen::Vector2d(0, 0) : Eigen::Vector2d(d / length);
    };
    const Eigen::Vector2d uF = unit(group[neighbours[0]] - group[j]);
    const Eigen::Vector2d uH = unit(group[neighbours[1]] - group[j]);
    return {a * uF, b * uH, uF * (a - expandPixels) + uH * (b - expandPixels)};
}

int TrackGroupPointsIndependently(TrackingStep& step)
{
    CNCCTracker tracker;
    CSearchParam param = step.param;
    const double a = step.param.templ.axis1.x();
    const double b = step.param.templ.axis2.y();
    const size_t m = static_cast<size_t>(step.options.rigidGroupSize);
    Group group;
    for (size_t g = 0; m > 0 && (g + 1) * m <= step.ids.size(); ++g) {
        if (EstimateGroup(step, g, m, param, group)) {
            for (size_t j = 0; j < m; ++j) {
                const GroupPointTemplate t = MakeGroupPointTemplate(
                    group.reference, j, a, b, step.set.expandPixels, step.set.fixedNeighbourOrder);
                param.templ.axis1 = t.axis1;
                param.templ.axis2 = t.axis2;
                // The point's earlier result in this image, else where it is expected.
                const ZPoint* earlier = step.current.FindPoint(group.ids[j]);
                param.searchRegion.centre =
                    earlier ? ToUnits(step.currentImage, *earlier) : group.expected[j];
                param.SetRotation(group.angle);
                param.templ.centre = group.reference[j] + t.offset;
                param.searchRegion.centre += param.transform * t.offset;
                param.usePolygon = false;
                Point found;
                tracker.SearchSerial(step.referenceImage, step.currentImage, param,
                                     MakePoint(group.reference[j], group.ids[j]), found, false, 0.8, true);
                Store(step.current, step.currentImage, found, group.ids[j]);
            }
        }
        if (!Step(step))
            return -1;
    }
    return 1;
}

} // namespace review
