#pragma once

#include "review/tree_image_document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace review {

class objectdata;

// The browser's playback rate in frames per second: never below 1, so that
// every rate has a period.
constexpr unsigned kMinPlayRate = 1;
constexpr unsigned kMaxPlayRate = 1000;
unsigned BoundedPlayRate(long long rate);

// The document's overlay kind of an overlay radio (0 "Points (Grids)",
// 1 "Strains", 2 "Displacements").
int OverlayKindOfRadio(int radio);

// Why the overlay of `kind` draws nothing over `structure`: strains are
// measured over a grid's cells, and free points form none. Empty when it has
// something to draw.
std::string OverlayNothingToDraw(int kind, const objectdata& structure);

// The set file of a tracking set: <test folder>/<tracking folder>/<name>/<name>.trk.
std::string TrackingSetFilePath(const std::string& testFolder, const std::string& trackingFolder,
                                const std::string& name);

// The Force X and Force Y read-outs of an image: empty without a sample,
// Force Y also empty below two axes; each with the precision of its axis's
// load unit (one decimal where the axis record is missing).
std::pair<std::string, std::string> ForceReadouts(const std::optional<ImageForces>& forces,
                                                  const std::vector<uint16_t>& loadUnits, int axisCount);

} // namespace review
