/*
 * Holds the image browser's decisions as plain functions of their arguments, with no state, so
 * that they can be tested without a window. They bound the play rate, map overlay radios to kinds,
 * explain an empty strain overlay, and build paths and force texts.
 */
#include "review/image_browser_rules.h"

#include "review/force_readout.h"
#include "review/object_data.h"

#include <algorithm>
#include <filesystem>

namespace review {

unsigned BoundedPlayRate(long long rate)
{
    // The clamp comes before the narrowing: -4 cast first would wrap to a huge rate and end at the
    // maximum instead of 1.
    return static_cast<unsigned>(std::clamp<long long>(rate, kMinPlayRate, kMaxPlayRate));
}

int OverlayKindOfRadio(int radio)
{
    // Indexed by radio: the strain and displacement kinds are numbered in the opposite order to
    // their buttons. An unknown radio falls back to points.
    static constexpr int kKinds[] = {0, 2, 1};
    return radio >= 0 && radio < 3 ? kKinds[radio] : 0;
}

std::string OverlayNothingToDraw(int kind, const objectdata& structure)
{
    constexpr int kStrains = 2;
    if (kind != kStrains || !structure.m_Polygons.empty())
        return {};
    if (structure.m_Points.empty())
        return "There are no points to show strains for: choose a tracking set, or make a grid in the "
               "tracking "
               "editor.";
    return "Strains are measured over the cells of a grid, and these points form none: make the points with "
           "\"Grid\" in the tracking editor to see their strains.";
}

std::string TrackingSetFilePath(const std::string& testFolder, const std::string& trackingFolder,
                                const std::string& name)
{
    return (std::filesystem::path(testFolder) / trackingFolder / name / (name + ".trk")).string();
}

std::pair<std::string, std::string> ForceReadouts(const std::optional<ImageForces>& forces,
                                                  const std::vector<uint16_t>& loadUnits, int axisCount)
{
    if (!forces)
        return {};
    const auto unit = [&loadUnits](size_t axis) -> uint16_t {
        // Mask 0 lacks the newton bit, so a missing axis record gives one decimal.
        return axis < loadUnits.size() ? loadUnits[axis] : 0;
    };
    return {ForceReadoutText(forces->x, unit(0)), axisCount >= 2 ? ForceReadoutText(forces->y, unit(1)) : ""};
}

} // namespace review
