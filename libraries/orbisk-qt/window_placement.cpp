#include "orbisk-qt/window_placement.h"

#include "platform/settings_store.h"

#include <QByteArray>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

void FitOnScreen(QWidget& window, QSize least)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize decoration = window.frameGeometry().size() - window.size();
    QSize wanted = window.sizeHint();
    if (window.hasHeightForWidth())
        wanted.setHeight(std::max(wanted.height(), window.heightForWidth(wanted.width())));
    window.resize(
        wanted.expandedTo(window.minimumSizeHint()).expandedTo(least).boundedTo(room.size() - decoration));
    const QRect frame = window.frameGeometry();
    const int x = std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    window.move(window.pos() + QPoint(x - frame.x(), y - frame.y()));
}

} // namespace orbisk
