#pragma once

#include "devices/controller_axis.h"

#include <string>
#include <vector>

namespace orbisk {

// The quantity a unit name or a unit choice is for.
enum AxisUnitKind : int
{
    kAxisUnitPosition = 0,
    kAxisUnitLoad = 1,
};

// The name an axis' values carry: the first unit of its mask for that kind
// (positions prefer "um", loads "mN"); "um" when the mask names none or the
// kind is neither. The channel mask is not consulted.
std::string AxisUnitName(int kind, const ControllerAxis& axis);

// The units a dialog offers for an axis, larger units first ("mm" before
// "um", "N" before "mN"); nothing unless the axis has the channel of that
// kind. "%" is never offered.
std::vector<std::string> AxisUnitChoices(int kind, const ControllerAxis& axis);

} // namespace orbisk
