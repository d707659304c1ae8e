/*
 * Drops the keyboard focus on Enter, then passes every key to QComboBox, so Enter can still reach
 * the dialog.
 */
#include "controls/veltrane_combo_box.h"

#include "controls/veltrane_keys.h"

#include <QKeyEvent>

namespace controls {

VeltraneComboBox::VeltraneComboBox(QWidget* parent) : QComboBox(parent) {}

void VeltraneComboBox::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterKey(*event))
        DropKeyboardFocus();
    QComboBox::keyPressEvent(event);
}

} // namespace controls
