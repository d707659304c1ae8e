#pragma once

#include <cstdint>

namespace orbisk {

// One sampled pixel of a template or a target. Template pixels are placed in
// image units, target samples in pixel coordinates.
struct CfPixel
{
    float x = 0;
    float y = 0;
    uint16_t value = 0; // at most 10 significant bits
    bool valid = false; // false when the sample fell outside the usable image
};

// A candidate position with its correlation score.
struct CfPixelF
{
    float x = 0;
    float y = 0;
    double score = 0;
};

} // namespace orbisk
