#pragma once

#include "brascot/core/control_panel_layout.h"

#include <QPixmap>

namespace brascot {

// The arrow pictures of the jog buttons, `size` x `size` pixels, drawn here;
// the pressed form is the same arrow on yellow.
QPixmap JogPicturePixmap(JogPicture picture, bool pressed, int size);
// The red dot of the temperature warning.
QPixmap WarningDotPixmap(int size);

} // namespace brascot
