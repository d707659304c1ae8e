/*
 * Looks up the video display of camera 1 and, given two cameras or more, that of the second entry
 * in the camera map.
 */
#include "brascot/core/video_displays.h"

#include "collections/collection.h"

#include <iterator>

namespace brascot {

std::array<orbisk::Display*, 2> VideoDisplaysOf(const orbisk::Collection& collection)
{
    std::array<orbisk::Display*, 2> displays{
        collection.GetDisplay(collection.FindDisplay(orbisk::DisplayVideo, 1)), nullptr};
    if (collection.m_Cameras.size() >= 2) {
        // With cameras 1 and 4 this is 4, the id and not the position.
        const int32_t second = std::next(collection.m_Cameras.begin())->first;
        displays[1] = collection.GetDisplay(collection.FindDisplay(orbisk::DisplayVideo, second));
    }
    return displays;
}

} // namespace brascot
