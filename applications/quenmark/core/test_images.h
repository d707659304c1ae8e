#pragma once

#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace quenmark::test {

// A 24-bit image whose grey level at (x, y) is `level` (0..1).
inline std::unique_ptr<orbisk::ImageRGB8> ColourImage(uint32_t width, uint32_t height,
                                                      const std::function<double(int x, int y)>& level)
{
    auto image = std::make_unique<orbisk::ImageRGB8>();
    image->Allocate(width, height);
    for (int y = 0; y < static_cast<int>(height); ++y)
        for (int x = 0; x < static_cast<int>(width); ++x)
            image->SetChannel(x, y, 3, static_cast<int32_t>(std::lround(255 * level(x, y))));
    return image;
}

// White rows from `top` to `bottom` on black; rows the edges cut are grey in
// proportion to the part covered.
inline std::unique_ptr<orbisk::ImageRGB8> BandImage(double top, double bottom, uint32_t width = 200,
                                                    uint32_t height = 120)
{
    return ColourImage(width, height, [=](int, int y) {
        return std::clamp(std::min(y + 1.0, bottom) - std::max(static_cast<double>(y), top), 0.0, 1.0);
    });
}

// The grey copy of a colour image, as the control program records its frames.
inline std::unique_ptr<orbisk::ImageMono8> GreyCopy(const orbisk::Image& colour)
{
    auto grey = std::make_unique<orbisk::ImageMono8>();
    grey->Allocate(colour.m_Width, colour.m_Height);
    for (int y = 0; y < static_cast<int>(colour.m_Height); ++y)
        for (int x = 0; x < static_cast<int>(colour.m_Width); ++x)
            grey->SetChannel(x, y, 0, colour.GetChannel(x, y, 0));
    return grey;
}

// The colour copy of a grey image.
inline std::unique_ptr<orbisk::ImageRGB8> ColourCopy(const orbisk::Image& grey)
{
    auto colour = std::make_unique<orbisk::ImageRGB8>();
    colour->Allocate(grey.m_Width, grey.m_Height);
    for (int y = 0; y < static_cast<int>(grey.m_Height); ++y)
        for (int x = 0; x < static_cast<int>(grey.m_Width); ++x)
            colour->SetChannel(x, y, 3, grey.GetChannel(x, y, 0));
    return colour;
}

} // namespace quenmark::test
