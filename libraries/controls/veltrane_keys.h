#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace controls {

inline bool IsEnterKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Focus leaves every window, so a field's value is committed as on a focus loss.
inline void DropKeyboardFocus()
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

} // namespace controls
