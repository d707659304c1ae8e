#include "brascot/ui/jog_hold_button.h"

#include <QEvent>

namespace brascot {

JogHoldButton::JogHoldButton(const QString& text, std::function<void()> start, std::function<void()> stop,
                             QWidget* parent)
    : QToolButton(parent), m_Stop(std::move(stop))
{
    setText(text);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::pressed, this, std::move(start));
    connect(this, &QToolButton::released, this, [this] { m_Stop(); });
}

bool JogHoldButton::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse)
        m_Stop();
    return QToolButton::event(event);
}

void JogHoldButton::focusOutEvent(QFocusEvent* event)
{
    m_Stop();
    QToolButton::focusOutEvent(event);
}

void JogHoldButton::hideEvent(QHideEvent* event)
{
    m_Stop();
    QToolButton::hideEvent(event);
}

} // namespace brascot
