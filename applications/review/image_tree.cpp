/*
 * Lays a protocol out as one flat list of browser items: nested loops over repeats, sets, cycles,
 * phases and images append each parent before its children. The timing lookup gives the start and
 * end of a stretch of the test, and FindImagesInTimeRange turns them into a span of image indices.
 * That span supplies the item's range and the count in its caption, and at phase level its leaves
 * as well.
 */
#include "review/image_tree.h"

#include "collections/multi_set_protocol.h"
#include "review/protocol_timing_lookup.h"

#include <algorithm>
#include <cstdio>

namespace review {

namespace {

// The format must take exactly one int. Text beyond 63 characters is cut off, so a set's name,
// which can have any length, is joined on outside.
std::string Caption(const char* format, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

// Both ends belong to the span, hence the 1: {2, 4} counts 3, and {-1, -1} counts 0.
int Count(std::pair<int, int> span)
{
    return span.first < 0 ? 0 : span.second - span.first + 1;
}

bool HasPreload(const orbisk::MultiSetProtocol& protocol, int set, int cycle)
{
    // The Z axis's preload does not count.
    for (int axis : {0, 1}) {
        // Cycles start again at 0 in each protocol repeat, so PreloadFirst gives one preload item
        // per set and repeat.
        const int32_t type = protocol.GetPreloadType(set, axis);
        if (type == orbisk::PreloadEvery || (type == orbisk::PreloadFirst && cycle == 0))
            return true;
    }
    return false;
}

} // namespace

std::pair<int, int> FindImagesInTimeRange(const std::vector<double>& times, double start, double end)
{
    int first = -1;
    int last = -1;
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] >= start && times[i] <= end) {
            if (first < 0)
                first = static_cast<int>(i);
            // The times must ascend: the result is a plain first and last, so in an unsorted list
            // images outside the range could lie between them.
            last = static_cast<int>(i);
        }
    }
    return {first, last};
}

std::vector<ImageTreeItem> BuildTestImageTree(const orbisk::MultiSetProtocol& protocol,
                                              const ProtocolTimingLookup& timing, const TreeImages& images)
{
    std::vector<ImageTreeItem> items;
    const auto span = [&images](double start, double end) {
        return FindImagesInTimeRange(images.times, start, end);
    };
    const int repeats = static_cast<int>(std::max<uint32_t>(protocol.m_RepeatAll, 1));
    for (int r = 0; r < repeats; ++r) {
        for (int s = 0; s < protocol.GetSetCount(); ++s) {
            const auto setSpan = span(timing.GetPhaseStartTime(s, 0, -1, r), timing.GetSetEndTime(s, r));
            items.push_back({"Set " + protocol.GetSetName(s) + Caption(" (%d)", Count(setSpan)),
                             setSpan.first, setSpan.second, s, 0, -1, r, 0});
            // Indexed by the phase constants, as are the formats below, so both must keep the
            // order of the phases. The 0 for the preload is a placeholder: HasPreload decides on
            // that phase.
            const double durations[] = {0, protocol.GetStretchDuration(s), protocol.GetHoldTime(s),
                                        protocol.GetRecoveryDuration(s), protocol.GetRestTime(s)};
            static const char* const kPhaseFormats[] = {"Preload (%d)", "Deform (%d)", "Hold (%d)",
                                                        "Recover (%d)", "Rest (%d)"};
            for (int c = 0; c < protocol.GetRepetitions(s); ++c) {
                const auto cycleSpan =
                    span(timing.GetPhaseStartTime(s, c, -1, r), timing.GetCycleEndTime(s, c, r));
                items.push_back({Caption("Cycle %d", c + 1) + Caption(" (%d)", Count(cycleSpan)),
                                 cycleSpan.first, cycleSpan.second, s, c, -1, r, 1});
                for (int k = orbisk::PhasePreload; k <= orbisk::PhaseRest; ++k) {
                    const bool present =
                        k == orbisk::PhasePreload ? HasPreload(protocol, s, c) : durations[k] > 0;
                    if (!present)
                        continue;
                    const auto phaseSpan =
                        span(timing.GetPhaseStartTime(s, c, k, r), timing.GetPhaseEndTime(s, c, k, r));
                    items.push_back({Caption(kPhaseFormats[k], Count(phaseSpan)), phaseSpan.first,
                                     phaseSpan.second, s, c, k, r, 2});
                    // An empty span starts at -1 and ends the loop at once. The check against the
                    // names covers a time that has no name at its index.
                    for (int i = phaseSpan.first;
                         i >= 0 && i <= phaseSpan.second && static_cast<size_t>(i) < images.names.size(); ++i)
                        items.push_back({images.names[static_cast<size_t>(i)], i, i, s, c, k, r, 3});
                }
            }
        }
    }
    return items;
}

std::vector<ImageTreeItem> BuildFlatImageTree(const std::vector<std::string>& names)
{
    std::vector<ImageTreeItem> items;
    items.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        items.push_back({names[i], static_cast<int>(i), static_cast<int>(i), 0, 0, 0, 0, 0});
    return items;
}

int PlaybackPeriodMs(unsigned rate)
{
    // The cast drops the fraction: 1000 / 7 = 142.857 gives 142.
    return static_cast<int>(1000.0f / static_cast<float>(std::max(rate, 1u)));
}

} // namespace review
