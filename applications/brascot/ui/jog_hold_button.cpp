/*
 * Turns a tool button's press and release into one start call and one stop call. The release, a
 * lost mouse grab, a lost focus and hiding all lead to EndHold, where m_Holding lets only the
 * first of them through.
 */
#include "brascot/ui/jog_hold_button.h"

#include <QEvent>

namespace brascot {

JogHoldButton::JogHoldButton(const QString& text, std::function<void()> start, std::function<void()> stop,
                             QWidget* parent)
    : QToolButton(parent), m_Stop(std::move(stop))
{
    setText(text);
    // A button of a picture alone keeps no room for a line of text.
    setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::pressed, this, [this, start = std::move(start)] {
        m_Holding = true;
        start();
    });
    connect(this, &QToolButton::released, this, &JogHoldButton::EndHold);
}

void JogHoldButton::EndHold()
{
    if (!m_Holding)
        return;
    // Cleared before m_Stop runs: if the callback hides the button or moves the focus, EndHold is
    // entered again and must find no hold.
    m_Holding = false;
    m_Stop();
}

bool JogHoldButton::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse)
        EndHold();
    return QToolButton::event(event);
}

void JogHoldButton::focusOutEvent(QFocusEvent* event)
{
    EndHold();
    QToolButton::focusOutEvent(event);
}

void JogHoldButton::hideEvent(QHideEvent* event)
{
    EndHold();
    QToolButton::hideEvent(event);
}

} // namespace brascot
