#pragma once

#include <cstdint>

namespace review {

// The review image is drawn zoomed on a scrolled surface of whole pixels, and
// a pixel of the view is taken back to the image by dividing by the zoom.
// A zoomed side at or beyond kLargestZoomedSide pixels, or a zoom below
// kSmallestZoom, has no whole pixels to show and is refused.
constexpr double kLargestZoomedSide = 32768;
constexpr double kSmallestZoom = 1.0 / 1024;

// True when an image of `width` by `height` pixels can be shown at `zoom`
// (false for a zoom that is no number).
inline bool ZoomShowsImage(uint32_t width, uint32_t height, double zoom)
{
    return zoom >= kSmallestZoom && width * zoom < kLargestZoomedSide && height * zoom < kLargestZoomedSide;
}

} // namespace review
