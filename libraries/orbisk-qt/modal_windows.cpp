/*
 * Presses the default button of visible message boxes, modal or not, and rejects other visible
 * dialogs only if they are modal; hidden windows do not count towards the result.
 */
#include "orbisk-qt/modal_windows.h"

#include "orbisk-qt/extended_message_box.h"

#include <QApplication>
#include <QDialog>

namespace orbisk {

bool EndModalWindows()
{
    bool ended = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto* box = qobject_cast<ExtendedMessageBox*>(widget)) {
            box->PressDefault();
            ended = true;
        } else if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isModal()) {
            dialog->reject();
            ended = true;
        }
    }
    return ended;
}

} // namespace orbisk
