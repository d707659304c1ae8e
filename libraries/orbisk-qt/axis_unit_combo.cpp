/*
 * Refills a combo box with the unit names of one axis and kind, dropping what it held.
 */
#include "orbisk-qt/axis_unit_combo.h"

#include <QComboBox>

namespace orbisk {

void FillAxisUnitCombo(QComboBox& combo, const ControllerAxis& axis, int kind)
{
    combo.clear();
    for (const std::string& unit : AxisUnitChoices(kind, axis))
        combo.addItem(QString::fromStdString(unit));
    combo.setCurrentIndex(0);
}

} // namespace orbisk
