#pragma once

#include "review/object_data.h"
#include "review/tracking_runner.h"

#include <Eigen/Core>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quenmark {

using Vectors = std::vector<Eigen::Vector2d>;
// Point id to the ids of the points that share a polygon with it.
using PointNeighbours = std::map<uint32_t, std::set<uint32_t>>;

// Every vertex of a polygon is a neighbour of the polygon's other vertices
// (a corner of a quadrilateral gets all three others, the diagonal included).
PointNeighbours BuildPointNeighbours(const review::objectdata& structure);

// From the centroid of the points to each point, in ascending id; empty without points.
Vectors CentroidVectors(const review::objectdata& structure);

// From the point to each neighbour, in ascending neighbour id; empty when the
// point has no neighbours or the structure lacks the point or any neighbour.
Vectors NeighbourVectors(uint32_t id, const PointNeighbours& neighbours, const review::objectdata& structure);

// The axial stretches (x, y) of the deformation that carries the reference
// vectors into the current ones; none when they do not determine one.
std::optional<std::pair<double, double>> AxialStretch(const Vectors& reference, const Vectors& current);

// Whether more than three points span at least 5 % of the image's width or height.
bool IsPointSpreadSufficient(int imageWidth, int imageHeight, const review::objectdata& structure);

// The analysis program's point mode: each point found by template matching,
// one after the other. With deformable templates the template is first
// stretched as the point's surroundings have been: the vectors to its polygon
// neighbours (or, without polygons, from the centroid to every point) in the
// reference structure against those in the previous one. The current
// structure then takes the reference's polygons and grid.
// 1 done; 0 after "Error: No vectors created for tracking."; -1 cancelled.
int VectorTrackPoints(const review::PointModeStep& step);

} // namespace quenmark
