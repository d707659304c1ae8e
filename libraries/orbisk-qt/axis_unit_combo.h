#pragma once

#include "devices/axis_unit_names.h"

class QComboBox;

namespace orbisk {

// Empties the combo, adds the units the axis offers for that kind
// (AxisUnitChoices) and selects entry 0, which selects nothing when none is offered.
void FillAxisUnitCombo(QComboBox& combo, const ControllerAxis& axis, int kind);

} // namespace orbisk
