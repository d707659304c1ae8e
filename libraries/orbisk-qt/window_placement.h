#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace orbisk {

class SettingsStore;

// A main window opens where the user left it: its size, place and whether it
// was maximised, kept in the profile ("Settings", "WindowPlacement"). The first
// time, and when the stored place cannot be read, it opens maximised, with a
// normal place inside the work area. Called before the window is shown; show()
// then shows it there, its frame moved inside the screen's work area and no
// larger than it (a place stored on a larger screen or with another frame).
void RestoreWindowPlacement(QWidget& window, const SettingsStore& profile);
// Stores the place of a window that is on screen; one not shown yet, or
// still being shown, leaves the stored place as it was.
void StoreWindowPlacement(const QWidget& window, SettingsStore& profile);

// Moves the window's frame inside its screen's work area, no larger than it;
// a maximised window is the window system's to place.
void KeepInside(QWidget& window);

// A tool window as large as its content asks (Qt opens one at two thirds of
// the screen at most), as far as its screen's work area allows (its content
// then scrolls or wraps), and moved back inside where it lies past an edge.
// `least`: a size it asks for at least, as far as the screen allows.
void FitOnScreen(QWidget& window, QSize least = QSize());

// A tool window opened beside what the user works on (`avoid`, in global
// coordinates): on the wider side of it in the work area, from the work
// area's top, as wide as its content asks and that side allows and as high as
// its content then needs (the work area's height at most). A window that must
// be wider than that side (its least size, or `leastWidth` for a scrolled
// page's content) reaches over the edge of `avoid`.
void PlaceBeside(QWidget& window, const QRect& avoid, int leastWidth = 0);

} // namespace orbisk
