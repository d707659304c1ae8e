/*
 * Finds each requested point of a reference structure in the current image by template matching,
 * stretching the template first when deformable templates are on. The stretch comes from two sets
 * of vectors, one built on the reference structure and one on the previous structure, which
 * AxialStretch() compares. With polygons each point gets its own stretch from its neighbours;
 * without them one stretch from the centroid serves all points. Results go into the current
 * structure point by point, and its polygons and grid are set only once the loop has run to its
 * end.
 */
#include "quenmark/core/vector_tracking.h"

#include "images/image.h"
#include "platform/ui_service.h"
#include "tracking/opencv_match.h"
#include "tracking/strain2.h"

#include <algorithm>
#include <cmath>

namespace quenmark {

using review::objectdata;
using review::ZPoint;

namespace {

constexpr const char* kNoVectors = "Error: No vectors created for tracking.";

Eigen::Vector2d At(const ZPoint& p)
{
    return {p.m_X, p.m_Y};
}

// Returns the 0 that VectorTrackPoints() hands on to its caller, whether or not there is a UI to
// show the message.
int NoVectors(const review::PointModeStep& step)
{
    if (step.ui)
        step.ui->MessageBox(kNoVectors, step.caption, orbisk::MB_OK);
    return 0;
}

// Where the search for a point starts: its earlier result in this image when
// asked for, else where it was in the previous image, else where it is in the reference.
const ZPoint& SearchStart(const review::PointModeStep& step, uint32_t id, const ZPoint& reference)
{
    if (step.searchCenterAt == 1) {
        if (const ZPoint* p = step.current.FindPoint(id))
            return *p;
    }
    if (const ZPoint* p = step.previous.FindPoint(id))
        return *p;
    return reference;
}

} // namespace

// A strain is the change relative to the original length, so the stretch is the strain plus 1: ex
// = 0.10 and ey = -0.05 give (1.10, 0.95). Infinite or NaN strains are turned away here so that
// they never reach the template scaling.
std::optional<std::pair<double, double>> AxialStretch(const Vectors& reference, const Vectors& current)
{
    orbisk::CStrain2 strain(reference, current);
    double e1 = 0, e2 = 0, ex = 0, ey = 0;
    Eigen::Vector2d direction;
    if (strain.ComputeStrains(e1, e2, direction, ex, ey) < 0 || !std::isfinite(ex) || !std::isfinite(ey))
        return std::nullopt;
    return std::make_pair(ex + 1, ey + 1);
}

PointNeighbours BuildPointNeighbours(const objectdata& structure)
{
    PointNeighbours neighbours;
    for (const auto& [polygonId, polygon] : structure.m_Polygons) {
        for (uint32_t vertex : polygon.m_Corners) {
            // The set keeps a neighbour once even when two polygons share it. A point in no
            // polygon gets no entry at all, which NeighbourVectors() answers with an empty result.
            std::set<uint32_t>& set = neighbours[vertex];
            for (uint32_t other : polygon.m_Corners) {
                if (other != vertex)
                    set.insert(other);
            }
        }
    }
    return neighbours;
}

// Measuring from the centroid takes out a shift common to all points. The vectors follow the order
// of the map, so two structures with the same ids give vectors that match index by index.
Vectors CentroidVectors(const objectdata& structure)
{
    Vectors vectors;
    if (structure.m_Points.empty())
        return vectors;
    Eigen::Vector2d centroid = Eigen::Vector2d::Zero();
    for (const auto& [id, point] : structure.m_Points)
        centroid += At(point);
    centroid /= static_cast<double>(structure.m_Points.size());
    for (const auto& [id, point] : structure.m_Points)
        vectors.push_back(At(point) - centroid);
    return vectors;
}

// One missing neighbour voids the whole result: leaving it out would shift the later vectors, and
// they would no longer match those of the other structure by index.
Vectors NeighbourVectors(uint32_t id, const PointNeighbours& neighbours, const objectdata& structure)
{
    const auto entry = neighbours.find(id);
    const ZPoint* point = structure.FindPoint(id);
    if (entry == neighbours.end() || !point)
        return {};
    Vectors vectors;
    for (uint32_t other : entry->second) {
        const ZPoint* neighbour = structure.FindPoint(other);
        if (!neighbour)
            return {};
        vectors.push_back(At(*neighbour) - At(*point));
    }
    return vectors;
}

bool IsPointSpreadSufficient(int imageWidth, int imageHeight, const objectdata& structure)
{
    if (structure.m_Points.size() <= 3)
        return false;
    // The count check above also keeps begin() from being used on an empty map.
    float left = structure.m_Points.begin()->second.m_X, right = left;
    float top = structure.m_Points.begin()->second.m_Y, bottom = top;
    for (const auto& [id, point] : structure.m_Points) {
        left = std::min(left, point.m_X);
        right = std::max(right, point.m_X);
        top = std::min(top, point.m_Y);
        bottom = std::max(bottom, point.m_Y);
    }
    // One direction is enough: in an image of 1000 x 800 a spread of 50 px across or 40 px down
    // will do.
    return right - left >= 0.05 * imageWidth || bottom - top >= 0.05 * imageHeight;
}

int VectorTrackPoints(const review::PointModeStep& step)
{
    const objectdata& reference = step.reference;
    const bool hasPolygons = !reference.m_Polygons.empty();
    const PointNeighbours neighbours = BuildPointNeighbours(reference);
    std::map<uint32_t, Vectors> referenceVectors;

    // The stretch handed in with the step stands when there are no polygons and the points lie too
    // close together or their vectors determine no stretch.
    std::pair<double, double> globalStretch{step.stretchX, step.stretchY};
    if (step.deformableTemplates && !hasPolygons &&
        IsPointSpreadSufficient(static_cast<int>(step.referenceImage.m_Width),
                                static_cast<int>(step.referenceImage.m_Height), reference)) {
        const Vectors from = CentroidVectors(reference);
        const Vectors to = CentroidVectors(step.previous);
        if (from.empty() || to.empty())
            return NoVectors(step);
        if (const auto stretch = AxialStretch(from, to))
            globalStretch = *stretch;
    }

    // An id the reference lacks is skipped but still counts as a progress step.
    for (uint32_t id : step.ids) {
        if (const ZPoint* source = reference.FindPoint(id)) {
            const ZPoint& start = SearchStart(step, id, *source);
            // The template centre stays at the reference position for every image; only the start
            // of the search moves along with the point.
            const orbisk::CfPixelF templateCentre{source->m_X, source->m_Y, 0.0};
            // Copied before SetTrackedPoint() changes the current structure, which start may refer
            // into.
            const orbisk::CfPixelF searchStart{start.m_X, start.m_Y, 0.0};
            orbisk::CfPixelF found;
            if (!step.deformableTemplates) {
                orbisk::OpenCVTrackPoint(step.referenceImage, step.currentImage, step.sizes, templateCentre,
                                         searchStart, found);
            } else {
                std::pair<double, double> stretch = globalStretch;
                if (hasPolygons) {
                    auto cached = referenceVectors.find(id);
                    if (cached == referenceVectors.end())
                        cached =
                            referenceVectors.emplace(id, NeighbourVectors(id, neighbours, reference)).first;
                    const Vectors current = NeighbourVectors(id, neighbours, step.previous);
                    // Ends the whole call, not just this point; points already tracked stay in the
                    // current structure.
                    if (cached->second.empty() || current.empty())
                        return NoVectors(step);
                    // Vectors that exist but determine no deformation, such as ones on a single
                    // line, leave the template unstretched.
                    stretch = AxialStretch(cached->second, current).value_or(std::make_pair(1.0, 1.0));
                }
                orbisk::OpenCVTrackPointScaled(step.referenceImage, step.currentImage, step.sizes,
                                               templateCentre, searchStart, stretch.first, stretch.second,
                                               found);
            }
            orbisk::Point tracked;
            tracked.x = found.x;
            tracked.y = found.y;
            tracked.id = static_cast<int32_t>(id);
            tracked.value = found.score;
            step.current.SetTrackedPoint(tracked);
        }
        // Asked after the result is stored, so a cancelled call keeps the point just tracked.
        if (step.progress && !step.progress->Step())
            return -1;
    }

    step.current.m_Polygons = reference.m_Polygons;
    step.current.UpdateGeometry();
    step.current.m_Grid = reference.m_Grid;
    return 1;
}

} // namespace quenmark
