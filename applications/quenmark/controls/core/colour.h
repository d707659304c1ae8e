#pragma once

#include "display/resize_rect.h"

#include <cstdint>

namespace quenmark {

using orbisk::ColorRef;

// A colour that means "take the default" (a cell's template, for instance).
constexpr ColorRef CLR_DEFAULT = 0xFF000000;

constexpr ColorRef Rgb(int red, int green, int blue)
{
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

} // namespace quenmark
