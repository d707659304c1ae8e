#pragma once

#include "review/object_data.h"

#include <map>

namespace review {

// The tracked structure of each image of a tracking set, by image index; only
// images that have a result are keys.
using TrackedStructureMap = std::map<int, objectdata>;

// Where each point of the current image's structure was in earlier images,
// for the displacement overlay's vectors and paths.
class CCalcDisplacements
{
public:
    virtual ~CCalcDisplacements() = default;

    // Each point's path: its positions in the tracked images from the
    // reference `a` towards the current image `b` (ascending when a < b, else
    // descending), without b itself; images without a result, or whose
    // structure lacks the point, are passed over. When b is no key the walk
    // runs to the end of the map (to its start going backwards). When a is
    // no key every path stays empty. Returns 1.
    int CalcPointPaths(const TrackedStructureMap& structures, int a, int b, objectdata& current) const;
    // Each point that the reference has gets the reference position as its
    // whole path; the others keep theirs. Returns 1.
    int CalcFromReference(const objectdata& reference, objectdata& current) const;
};

} // namespace review
