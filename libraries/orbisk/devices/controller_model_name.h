#pragma once

#include <cstdint>
#include <string>

namespace orbisk {

// The model name of a machine: system types 0 to 5 and 7 choose the row by the
// sub-type, system type 6 by the third code. "Invalid Model String" when no row
// matches, "Invalid Product String" for an unknown system type.
std::string ControllerModelName(int32_t systemType, int subType, int thirdCode);

// The model name without its motor-driver chip: cut before the first "(".
std::string ControllerModelNameBase(int32_t systemType, int subType, int thirdCode);

} // namespace orbisk
