#pragma once

#include <memory>

namespace orbisk {

class Image;

// The filter chain tracking applies to images when pre-processing is on:
// tiled histogram equalisation (which may replace the image by an 8-bit grey
// one), a 5x5 smoothing and a 3x3 median. Returns the median step's result.
int TrackingPreprocessImage(std::unique_ptr<Image>& image);

} // namespace orbisk
