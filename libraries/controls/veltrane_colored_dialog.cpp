#include "controls/veltrane_colored_dialog.h"

#include "controls/core/veltrane_colors.h"
#include "orbisk-qt/image_painter.h"

namespace controls {

void ApplyVeltraneColors(QWidget& dialog)
{
    const QColor background = orbisk::ToQColor(kDialogBackground);
    QPalette palette = dialog.palette();
    const QColor text = orbisk::ToQColor(kFieldText);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, background);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
    }
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
    // The dialog decides for every edit in it, styled or not; a field turns
    // read-only and back at any time, and the style sheet follows it.
    dialog.setStyleSheet(dialog.styleSheet() +
                         QStringLiteral("QLineEdit { background-color: %1; }"
                                        " QLineEdit:read-only { background-color: %2; color: %3; }")
                             .arg(orbisk::ToQColor(ColoredDialogFieldBackground(false)).name(),
                                  orbisk::ToQColor(ColoredDialogFieldBackground(true)).name(), text.name()));
}

VeltraneColoredDialog::VeltraneColoredDialog(QWidget* parent) : QDialog(parent)
{
    ApplyVeltraneColors(*this);
}

} // namespace controls
