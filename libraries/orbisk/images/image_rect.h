#pragma once

#include <cstdint>
#include <utility>

namespace orbisk {

// A rectangle with exclusive right and bottom edges; also carries the four
// margin widths of a border.
struct ImageRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // Swaps edges so that left <= right and top <= bottom.
    void Normalize()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

} // namespace orbisk
