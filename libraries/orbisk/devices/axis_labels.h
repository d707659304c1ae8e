#pragma once

#include "devices/controller_axis.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orbisk {

// The unit in parentheses for a load-unit mask ("(mN)", "(N)", ...); empty when none applies.
std::string LoadUnitSuffix(uint16_t loadUnitMask);
// The unit in parentheses for a position-unit mask ("(mm)", "(um)", "(°)", "(mL)"); empty when none
// applies. The degree sign is UTF-8; a file format that fixes the single byte 0xB0 converts on writing.
std::string PositionUnitSuffix(uint16_t positionUnitMask);
// The name of an axis' load unit for force captions: the first of mN, uN, N,
// Nmm, Nm, kPa, MPa, psi, mmHg in the mask; "um" when none is set.
std::string ControllerAxisUnitText(uint16_t loadUnitMask);

// Labels of an axis' load and position values for column headers and chart axes.
std::string AxisLoadLabel(const ControllerAxis& axis);
std::string AxisPositionLabel(const ControllerAxis& axis);

// The sign-convention table: the text for an axis' direction sign and the column
// heading. Both read the process-wide system type (and sub-type); an index outside
// the table gives an empty text. `secondGeneration`: the controller is a vtGen2.
std::string SignConventionText(const std::vector<ControllerAxis>& axes, int index, double sign,
                               bool secondGeneration);
std::string SignConventionHeading(const std::vector<ControllerAxis>& axes, int index);

} // namespace orbisk
