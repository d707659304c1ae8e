#pragma once

#include <QSplashScreen>

namespace controls {

// The start-up picture: a borderless window centred on the screen, shown while
// the program starts. A click drags it aside; it ignores every close until
// HideSplash.
class CSplashWnd : public QSplashScreen
{
    Q_OBJECT
public:
    explicit CSplashWnd(const QPixmap& picture);

    // Allows the close and closes the window.
    void HideSplash();
    bool CloseAllowed() const { return m_CloseAllowed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_CloseAllowed = false;
    QPoint m_DragOffset;
};

} // namespace controls
