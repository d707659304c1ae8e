/*
 * Keeps the background in step with the read-only state and gives up the focus on Enter or Escape.
 * UpdateColors runs at construction and after each ReadOnlyChange event, so a later setReadOnly
 * needs no further call.
 */
#include "controls/veltrane_edit.h"

#include "controls/core/veltrane_colors.h"
#include "controls/veltrane_keys.h"
#include "orbisk-qt/image_painter.h"

#include <QKeyEvent>

namespace controls {

CVeltraneEdit::CVeltraneEdit(QWidget* parent) : QLineEdit(parent)
{
    UpdateColors();
}

bool CVeltraneEdit::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::ReadOnlyChange)
        UpdateColors();
    return handled;
}

void CVeltraneEdit::UpdateColors()
{
    // Inside a coloured dialog the dialog's style sheet decides instead.
    const ColorRef background = VeltraneEditBackground(isReadOnly());
    QPalette colors = palette();
    // All three groups get the colour, so a disabled edit or one in an inactive window looks the
    // same.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colors.setColor(group, QPalette::Base, orbisk::ToQColor(background));
    setPalette(colors);
}

void CVeltraneEdit::keyPressEvent(QKeyEvent* event)
{
    // The focus goes first, so the value is committed before the key can reach the dialog and
    // press a button.
    if (IsEnterKey(*event) || event->key() == Qt::Key_Escape)
        DropKeyboardFocus();
    QLineEdit::keyPressEvent(event);
}

} // namespace controls
