#pragma once

class QWidget;

namespace orbisk {

class SettingsStore;

// A main window opens where the user left it: its size, place and whether it
// was maximised, kept in the profile ("Settings", "WindowPlacement"). The first
// time, and when the stored place cannot be read, it opens maximised. Called
// before the window is shown; show() then shows it there.
void RestoreWindowPlacement(QWidget& window, const SettingsStore& profile);
void StoreWindowPlacement(const QWidget& window, SettingsStore& profile);

} // namespace orbisk
