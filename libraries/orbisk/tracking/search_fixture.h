#pragma once

// Searches and points for the tracking tests (not part of the library).

#include "tracking/point.h"
#include "tracking/search_param.h"

namespace orbisk::testing {

// A search for a square template of half-side `templateHalf` about (x, y),
// within a square region of half-side `searchHalf`, without deformation.
inline CSearchParam SquareSearch(double x, double y, double templateHalf, double searchHalf, double minStep)
{
    CSearchParam param;
    param.templ.centre = {x, y};
    param.templ.axis1 = {templateHalf, 0};
    param.templ.axis2 = {0, templateHalf};
    param.searchRegion.centre = {x, y};
    param.searchRegion.axis1 = {searchHalf, 0};
    param.searchRegion.axis2 = {0, searchHalf};
    param.transform.setIdentity();
    param.minStep = minStep;
    return param;
}

inline Point PointAt(double x, double y, int id = 0)
{
    Point p;
    p.x = x;
    p.y = y;
    p.id = id;
    return p;
}

} // namespace orbisk::testing
