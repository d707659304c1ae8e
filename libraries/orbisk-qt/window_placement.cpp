#include "orbisk-qt/window_placement.h"

#include "platform/settings_store.h"

#include <QByteArray>
#include <QScreen>
#include <QWidget>

namespace orbisk {
namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKey = "WindowPlacement";

} // namespace

void RestoreWindowPlacement(QWidget& window, const SettingsStore& profile)
{
    const QByteArray stored =
        QByteArray::fromBase64(QByteArray::fromStdString(profile.GetString(kSection, kKey, "")));
    // Qt puts a stored window back on a screen that still exists.
    if (!stored.isEmpty() && window.restoreGeometry(stored))
        return;
    // Filling the work area first: a window system that does not maximise still shows the whole layout.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void StoreWindowPlacement(const QWidget& window, SettingsStore& profile)
{
    profile.SetString(kSection, kKey, window.saveGeometry().toBase64().toStdString());
}

} // namespace orbisk
