#pragma once

class QWidget;

namespace brascot {

// With BRASCOT_STARTUP_MARKS set in the environment, the program writes a
// line "startup: WHAT" to its standard error when `widget` is first painted,
// so that a start-up benchmark outside the process sees when each window
// appeared. Without it nothing is watched.
void MarkFirstPaint(QWidget& widget, const char* what);

} // namespace brascot
