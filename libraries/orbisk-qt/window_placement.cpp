#include "orbisk-qt/window_placement.h"

#include "platform/settings_store.h"

#include <QByteArray>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace orbisk {
namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKey = "WindowPlacement";
// The share of the work area a window first opened takes when not maximised.
constexpr double kFirstNormalShare = 0.9;

} // namespace

void KeepInside(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen || window.isMaximized() || window.isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    const QSize decoration = window.frameGeometry().size() - window.size();
    window.resize(window.size().boundedTo(room.size() - decoration));
    const QRect frame = window.frameGeometry();
    const int x = std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    window.move(window.pos() + QPoint(x - frame.x(), y - frame.y()));
}

namespace {

// Its frame is known only once the window is shown: a place stored on another
// screen, or with another frame, is then brought inside the work area.
class KeepInsideOnShow final : public QObject
{
public:
    explicit KeepInsideOnShow(QWidget& window) : QObject(&window), m_Window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_Window && event->type() == QEvent::Show) {
            m_Window.removeEventFilter(this);
            QTimer::singleShot(0, &m_Window, [window = &m_Window] { KeepInside(*window); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_Window;
};

} // namespace

void RestoreWindowPlacement(QWidget& window, const SettingsStore& profile)
{
    const QByteArray stored =
        QByteArray::fromBase64(QByteArray::fromStdString(profile.GetString(kSection, kKey, "")));
    new KeepInsideOnShow(window);
    // Qt puts a stored window back on a screen that still exists.
    if (!stored.isEmpty() && window.restoreGeometry(stored))
        return;
    // Un-maximised, or where the window system does not maximise, the window
    // lies inside the work area with room for its frame.
    if (const QScreen* screen = window.screen()) {
        const QRect room = screen->availableGeometry();
        const QSize normal = room.size() * kFirstNormalShare;
        window.setGeometry(QRect(room.center() - QPoint(normal.width(), normal.height()) / 2, normal));
    }
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void StoreWindowPlacement(const QWidget& window, SettingsStore& profile)
{
    // Only a window on screen has a place worth keeping: one not shown yet,
    // or still being shown, has the size it was made with.
    const QWindow* handle = window.windowHandle();
    if (!window.isVisible() || handle == nullptr || !handle->isExposed())
        return;
    profile.SetString(kSection, kKey, window.saveGeometry().toBase64().toStdString());
}

void FitOnScreen(QWidget& window, QSize least)
{
    QSize wanted = window.sizeHint();
    if (window.hasHeightForWidth())
        wanted.setHeight(std::max(wanted.height(), window.heightForWidth(wanted.width())));
    window.resize(wanted.expandedTo(window.minimumSizeHint()).expandedTo(least));
    KeepInside(window);
}

void PlaceBeside(QWidget& window, const QRect& avoid, int leastWidth)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize decoration = window.frameGeometry().size() - window.size();
    const int rightSide = room.right() - avoid.right();
    const int leftSide = avoid.left() - room.left();
    const QSize least = window.minimumSizeHint().expandedTo(QSize(leastWidth, 0));
    const int width = std::clamp(window.sizeHint().width(), least.width(),
                                 std::max(std::max(rightSide, leftSide) - decoration.width(), least.width()));
    const int wanted = window.hasHeightForWidth() ? window.heightForWidth(width) : window.sizeHint().height();
    window.resize(width, std::clamp(wanted, least.height(),
                                    std::max(room.height() - decoration.height(), least.height())));
    const int x = rightSide >= leftSide ? room.right() + 1 - width - decoration.width() : room.left();
    window.move(x, room.top());
    KeepInside(window);
}

} // namespace orbisk
