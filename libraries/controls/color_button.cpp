/*
 * Paints a push button as the style's own frame with a coloured face and text over it. Storing a
 * set of colours ends in a hook that the button answers with a repaint request. The mouse entering
 * or leaving sets a hover flag, which the next paint reads to choose its colours.
 */
#include "controls/color_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace controls {

void CColorControl::SetColors(QColor normalText, QColor normalBackground, QColor hoverText,
                              QColor hoverBackground)
{
    m_NormalText = normalText;
    m_NormalBackground = normalBackground;
    m_HoverText = hoverText;
    m_HoverBackground = hoverBackground;
    ColorsChanged();
}

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

void CColorButton::enterEvent(QEnterEvent* event)
{
    m_Hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void CColorButton::leaveEvent(QEvent* event)
{
    m_Hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton frame;
    initStyleOption(&frame);
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, frame);

    // The face stops 2 pixels short of each side so that the frame stays visible: a 60 by 24
    // button gets a 56 by 20 face.
    const int edge = 2;
    const QRect face = rect().adjusted(edge, edge, -edge, -edge);
    const bool enabled = isEnabled();
    const QPalette& colours = palette();
    // Disabled is tested before hover, so a disabled button shows no hover colour even under the
    // mouse.
    painter.fillRect(face, !enabled    ? colours.color(QPalette::Disabled, QPalette::Button)
                           : m_Hovered ? HoverBackground()
                                       : NormalBackground());
    if (text().isEmpty())
        return;
    const QRect area = isDown() ? face.translated(1, 1) : face;
    painter.setPen(!enabled    ? colours.color(QPalette::Disabled, QPalette::ButtonText)
                   : m_Hovered ? HoverText()
                               : NormalText());
    painter.drawText(area, Qt::AlignCenter, text());
}

} // namespace controls
