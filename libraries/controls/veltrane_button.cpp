/*
 * Paints a flat button from four colours and two states: Qt's isDown() and its own m_Hovered. The
 * enter, leave and move handlers feed m_Hovered through SetHovered, and paintEvent combines both
 * states to choose the fill and to decide on the border. The setters store a colour and schedule a
 * repaint.
 */
#include "controls/veltrane_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace controls {

CVeltraneButton::CVeltraneButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

CVeltraneButton::CVeltraneButton(const QString& text, QWidget* parent) : CVeltraneButton(parent)
{
    setText(text);
}

void CVeltraneButton::SetFaceColor(QColor color)
{
    m_Face = color;
    update();
}

void CVeltraneButton::SetHoverColor(QColor color)
{
    m_Hover = color;
    update();
}

void CVeltraneButton::SetPressedColor(QColor color)
{
    m_Pressed = color;
    update();
}

void CVeltraneButton::SetBorderColor(QColor color)
{
    m_Border = color;
    update();
}

void CVeltraneButton::SetHovered(bool hovered)
{
    // Moves arrive in quick succession during a drag; an unchanged state costs no repaint.
    if (hovered == m_Hovered)
        return;
    m_Hovered = hovered;
    update();
}

void CVeltraneButton::enterEvent(QEnterEvent* event)
{
    SetHovered(true);
    QPushButton::enterEvent(event);
}

void CVeltraneButton::leaveEvent(QEvent* event)
{
    SetHovered(false);
    QPushButton::leaveEvent(event);
}

// The flag is updated before the base class sees the move, because QPushButton may change isDown()
// there and repaint at once, and paintEvent reads both.
void CVeltraneButton::mouseMoveEvent(QMouseEvent* event)
{
    // While the button holds the mouse, enter and leave may not come: the
    // pointer's place decides.
    SetHovered(rect().contains(event->position().toPoint()));
    QPushButton::mouseMoveEvent(event);
}

// The base class is not called, so nothing of the widget style appears, such as a focus frame.
void CVeltraneButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // isDown() is true only while pushed with the pointer over the button.
    const bool pushedUnderMouse = isDown() && m_Hovered;
    // Down and hovered gives the pressed colour, hovered alone the hover colour, and everything
    // else, down without hover included, the face colour.
    painter.fillRect(rect(), pushedUnderMouse ? m_Pressed : (m_Hovered && !isDown() ? m_Hover : m_Face));
    if (!pushedUnderMouse) {
        painter.setPen(m_Border);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
        // reduced to keep the right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!icon().isNull()) {
        const QPixmap picture = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // On a scaled display the pixmap has more pixels than it covers, so centring uses its size
        // in the painter's units.
        const QSize size = picture.deviceIndependentSize().toSize();
        painter.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, picture);
    }
    if (!text().isEmpty()) {
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

} // namespace controls
