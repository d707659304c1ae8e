#pragma once

#include <cstdint>

namespace orbisk {

// One point travelling through a search: the caller fills its position and
// id, the search writes the tracked position and the correlation score.
struct Point
{
    double x = 0.0; // image units of the image the point belongs to
    double y = 0.0;
    int32_t id = 0;      // structure point id, named in the tracker's log
    double value = -1.0; // score of the last search; -1 not tracked yet
};

} // namespace orbisk
