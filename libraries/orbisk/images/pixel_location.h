#pragma once

#include <cstdint>

namespace orbisk {

// An integer pixel location: x is the column, y the row.
struct CnPixelLoc
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const CnPixelLoc&, const CnPixelLoc&) = default;
};

} // namespace orbisk
