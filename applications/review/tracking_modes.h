#pragma once

#include "review/object_data.h"
#include "review/tracking_runner.h"
#include "review/tracking_set.h"

#include "tracking/search_param.h"
#include "tracking/tracking_image.h"

#include <Eigen/Core>

#include <cstdint>
#include <string>
#include <vector>

namespace review {

// One target image's tracking as the runner hands it to a mode.
struct TrackingStep
{
    const std::vector<uint32_t>& ids;
    const orbisk::TrackingImage& referenceImage;
    const orbisk::TrackingImage& currentImage;
    const objectdata& reference;
    objectdata& current;        // holds the image's earlier result, if any
    const objectdata& previous; // the structure of the image tracked before
    orbisk::CSearchParam& param;
    const TrackingOptions& options;
    int32_t searchCenterAt;
    TrackingProgress* progress;
    const TrackingSet& set;
};

// Every point on its own; the current structure then gets the reference
// structure's polygons and grid. 1 done, -1 cancelled.
int TrackPoints(TrackingStep& step);

// Groups of rigidGroupSize points searched as one turned polygon; one csv row per group.
int TrackRigidGroups(TrackingStep& step, double degreeRange, double angleIncrement,
                     const std::string& csvPath, const std::string& targetName);

// Every point of a group searched with its template turned by the group's estimated angle.
int TrackGroupPointsIndependently(TrackingStep& step);

// The point template of the independent group mode for group position j:
// half-axes and the offset of its centre from the point, in reference units.
struct GroupPointTemplate
{
    Eigen::Vector2d axis1;
    Eigen::Vector2d axis2;
    Eigen::Vector2d offset;
};
GroupPointTemplate MakeGroupPointTemplate(const std::vector<Eigen::Vector2d>& group, size_t j, double a,
                                          double b, int32_t expandPixels, bool fixedNeighbourOrder);

// The search parameters of a run (template, search region, steps, identity
// transform, refinement step, polygon use with rotation).
orbisk::CSearchParam MakeRunSearchParam(const TrackingSet& set);
// The deformable-template scaling of target k, or the identity.
void ApplyDeformation(orbisk::CSearchParam& param, const TrackingSet& set, size_t k);

} // namespace review
