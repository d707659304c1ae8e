#pragma once

#include <QIcon>
#include <QPixmap>

namespace brascot {

// The program's pictures, drawn here rather than shipped as files: they scale
// to any toolbar size and need no resource step in the build.
//
// The start-up and About picture (680 x 529 at 96 dpi).
QPixmap SplashPicture();
// The program icon.
QIcon ProgramIcon();
// The toolbar picture of a command, `size` x `size` pixels; a plain square for a
// command without a picture of its own.
QPixmap ToolbarPicture(int commandId, int size);

} // namespace brascot
