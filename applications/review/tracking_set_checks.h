#pragma once

#include "review/tracking_set.h"

#include "platform/output_file.h"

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
// the set to "<test folder>/<name>_Coords.csv", as a whole file: an earlier
// one stays as it was unless the new one is complete. Nothing when it cannot
// be written. `write` as orbisk::WriteWholeFile's.
void ExportTrackingCoordinates(const TrackingSet& set, const orbisk::FileWriteFunction& write = {});

} // namespace review
