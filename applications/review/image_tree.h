#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orbisk {
class MultiSetProtocol;
}

namespace review {

class ProtocolTimingLookup;

// One item of the review browser's image tree: a set (level 0), cycle (1),
// phase (2) or image (3) of a collected test, or an image of a flat list
// (level 0). It covers the images first..last (both -1 when its span holds
// none) and carries its set, cycle, phase (-1 on set and cycle items) and
// protocol repeat.
struct ImageTreeItem
{
    std::string text;
    int first = -1;
    int last = -1;
    int set = 0;
    int cycle = 0;
    int phase = -1;
    int repeat = 0;
    int level = 0;

    friend bool operator==(const ImageTreeItem&, const ImageTreeItem&) = default;
};

// The images of a stored test: their times (seconds from the start of the
// test, ascending) and file names, index by index.
struct TreeImages
{
    std::vector<double> times;
    std::vector<std::string> names;
};

// The first and the last image whose time lies in [start, end]; both -1 when none does.
std::pair<int, int> FindImagesInTimeRange(const std::vector<double>& times, double start, double end);

// The tree of a collected test, depth first (each item directly after its
// parent's earlier children): per protocol repeat and set "Set %s (%d)", per
// cycle "Cycle %d (%d)", under it the phases the set has ("Preload (%d)" for
// a preload of X or Y, every cycle or the first only; "Deform", "Hold",
// "Recover", "Rest" (%d) for durations above 0) and one leaf per image of
// the phase, named by its file. Spans come from the timing lookup and
// include both ends, so an image on a boundary is listed under both phases.
std::vector<ImageTreeItem> BuildTestImageTree(const orbisk::MultiSetProtocol& protocol,
                                              const ProtocolTimingLookup& timing, const TreeImages& images);
// The flat list of imported images: one top-level item per image.
std::vector<ImageTreeItem> BuildFlatImageTree(const std::vector<std::string>& names);

// The playback period of `rate` frames per second, in milliseconds, as
// 1000 / rate in single precision truncated; the rate counts as at least 1.
int PlaybackPeriodMs(unsigned rate);

} // namespace review
