#pragma once

#include "review/tracked_structures.h"

namespace review {

// A copy of a review's tracking results with its reference image, so that a
// worker can compute displacements and strains while the review goes on.
// Made on the GUI thread; then used by one thread.
class TrackedStructuresCopy final : private TrackedStructures::Document
{
public:
    // Reads the source's results first when it has not (as a redraw would).
    explicit TrackedStructuresCopy(TrackedStructures& source);
    TrackedStructuresCopy(const TrackedStructuresCopy&) = delete;
    TrackedStructuresCopy& operator=(const TrackedStructuresCopy&) = delete;

    void CalcDisplacements(objectdata& structure, int imageIndex, bool showPath)
    {
        m_Tracked.CalcDisplacements(structure, imageIndex, showPath);
    }
    void CalcStrains(objectdata& structure, bool sixteenPoints)
    {
        m_Tracked.CalcStrains(structure, sixteenPoints);
    }
    int GetReferenceImage() const { return m_Tracked.GetReferenceImage(); }

private:
    // The copy reads nothing itself: it holds its results from the start.
    int GetImageCount() const override { return 0; }
    std::string GetImageFileName(int) const override { return {}; }
    std::string GetSelectedTrackingSetName() const override { return {}; }

    TrackedStructures m_Tracked{*this};
};

} // namespace review
