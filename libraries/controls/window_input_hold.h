#pragma once

#include <QPointer>
#include <QWidget>

namespace controls {

// Keeps a top-level window from taking input while work it started goes on.
// Overlapping holds share the window: the first disables it, and it takes
// input again only when the last of them has gone. A window someone else
// disabled before any hold is theirs to enable, so such a hold does nothing.
// GUI thread only.
class WindowInputHold
{
public:
    // Holds the top-level window of `widget`.
    explicit WindowInputHold(QWidget& widget);
    ~WindowInputHold();
    WindowInputHold(const WindowInputHold&) = delete;
    WindowInputHold& operator=(const WindowInputHold&) = delete;

private:
    QPointer<QWidget> m_Window;
};

} // namespace controls
