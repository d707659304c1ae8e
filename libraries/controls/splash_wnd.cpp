#include "controls/splash_wnd.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace controls {

CSplashWnd::CSplashWnd(const QPixmap& picture) : QSplashScreen(picture) {}

void CSplashWnd::HideSplash()
{
    m_CloseAllowed = true;
    close();
}

void CSplashWnd::closeEvent(QCloseEvent* event)
{
    if (!m_CloseAllowed) {
        event->ignore();
        return;
    }
    QSplashScreen::closeEvent(event);
}

// A click would hide a plain splash screen; this one moves with the mouse instead.
void CSplashWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_DragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void CSplashWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_DragOffset);
    event->accept();
}

} // namespace controls
