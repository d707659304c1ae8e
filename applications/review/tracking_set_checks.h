#pragma once

#include "review/tracking_set.h"

#include <string>

namespace orbisk {
class UiService;
}

namespace review {

// Validates a set before it is tracked, previewed or queued; shows every
// problem in one message box (when `ui` is given). Even template and search
// sizes are raised by one. -1 error, 1 tracked after adjusting sizes, 2 in order.
int CheckTrackingSet(bool selectedOnly, TrackingSet& set, orbisk::UiService* ui, const std::string& caption);

// Writes the pixel coordinates of every point of the set in every image of
// the set to "<test folder>/<name>_Coords.csv"; nothing when it cannot be opened.
void ExportTrackingCoordinates(const TrackingSet& set);

} // namespace review
