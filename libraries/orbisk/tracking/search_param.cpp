/*
 * Reads the search transform out column by column and sets it to a pure rotation, replacing any
 * deformation it held.
 */
#include "tracking/search_param.h"

#include <cmath>

namespace orbisk {

std::array<double, 4> CSearchParam::GetTransform() const
{
    return {transform(0, 0), transform(1, 0), transform(0, 1), transform(1, 1)};
}

void CSearchParam::SetRotation(double degrees)
{
    const double r = degrees * 3.141592653589793 / 180.0;
    transform << std::cos(r), -std::sin(r), std::sin(r), std::cos(r);
}

} // namespace orbisk
