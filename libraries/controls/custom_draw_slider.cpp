/*
 * Paints a Qt slider whose groove and tick marks come from the style, with a flat rectangle as the
 * thumb. The event handler records whether the mouse is over the thumb, and the paint handler
 * chooses the fill from that, the press and the focus. Both take the thumb from ThumbRect, so the
 * area that reacts is the area drawn.
 */
#include "controls/custom_draw_slider.h"

#include <QHoverEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace controls {

CCustomDrawSliderCtrl::CCustomDrawSliderCtrl(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setAttribute(Qt::WA_Hover);
    // A third darker than the thumb, as the luminance of the base colour scaled
    // by -33.3 %.
    float hue = 0, saturation = 0, lightness = 0;
    m_Thumb.getHslF(&hue, &saturation, &lightness);
    m_Outline = QColor::fromHslF(hue, saturation, lightness * (1.0f - 0.333f));
}

QRect CCustomDrawSliderCtrl::ThumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

bool CCustomDrawSliderCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove ||
        event->type() == QEvent::HoverLeave) {
        const bool hot = event->type() != QEvent::HoverLeave &&
                         ThumbRect().contains(static_cast<QHoverEvent*>(event)->position().toPoint());
        // Hover moves arrive in quick succession; only a change of state needs a repaint.
        if (hot != m_HotThumb) {
            m_HotThumb = hot;
            update();
        }
    }
    return QSlider::event(event);
}

void CCustomDrawSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The handle is left out, so the style does not draw its own beneath the flat thumb.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);

    const QRect thumb = ThumbRect();
    const bool active = isSliderDown() || hasFocus() || m_HotThumb;
    painter.setPen(QPen(m_Outline, 1));
    painter.setBrush(active ? QColor(kActiveThumbColor) : m_Thumb);
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle; shrinking
    // it keeps the outline inside ThumbRect.
    painter.drawRect(thumb.adjusted(0, 0, -1, -1));
}

} // namespace controls
