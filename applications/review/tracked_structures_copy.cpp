/*
 * Copies structures and reference image together through Adopt, loading the source first when
 * needed.
 */
#include "review/tracked_structures_copy.h"

namespace review {

TrackedStructuresCopy::TrackedStructuresCopy(TrackedStructures& source)
{
    if (!source.IsLoaded())
        source.LoadTrackingResults();
    m_Tracked.Adopt({source.GetStructures(), source.GetReferenceImage()});
}

} // namespace review
