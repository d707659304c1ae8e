/*
 * Connects a Qt widget to a slider model: setters, mouse and keys are forwarded to the model and
 * followed by a repaint request, and painting reads the thumb and bar rectangles back from it. The
 * widget keeps no range or drag state of its own; a negative Dragging() means that no drag is on.
 * Presses are tested against the geometry last given through Layout, so that has to follow the
 * widget's size. What the model reports leaves as the rangeChanged signal.
 */
#include "controls/range_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace controls {

namespace {

QRect ToQRect(const orbisk::ImageRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// A filled triangle with its vertical side at `baseX` and its tip at `tipX`.
void DrawArrow(QPainter& painter, int baseX, int tipX, int height)
{
    // Whether it points left or right depends only on which x is larger. In a height of 20 the
    // side runs from 6 to 13 and the tip is at 10.
    const QPoint points[] = {{baseX, height / 3}, {baseX, 2 * height / 3}, {tipX, height / 2}};
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(points, 3);
}

} // namespace

CRangeSlider::CRangeSlider(QWidget* parent) : QWidget(parent)
{
    // Takes focus by Tab as well as by click, which the arrow keys need.
    setFocusPolicy(Qt::StrongFocus);
    // As high as its thumbs in a window short of room, where a layout would
    // otherwise squeeze it away first.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The callback holds `this`, which is sound because the model is a member and goes away with
    // the widget.
    m_Model.SetNotify([this](int part) { emit rangeChanged(part); });
}

void CRangeSlider::SetMinMax(double min, double max)
{
    m_Model.SetMinMax(min, max);
    update();
}

void CRangeSlider::SetRange(double left, double right)
{
    m_Model.SetRange(left, right);
    update();
}

QSize CRangeSlider::sizeHint() const
{
    return {200, 20};
}

void CRangeSlider::resizeEvent(QResizeEvent* event)
{
    // Hit-testing needs the geometry before the first paint reaches the screen.
    m_Model.Layout(width(), height());
    QWidget::resizeEvent(event);
}

void CRangeSlider::paintEvent(QPaintEvent*)
{
    // Laid out again for each paint, so the rectangles read below match the current size.
    m_Model.Layout(width(), height());
    const int h = height();
    const int arrow = m_Model.ArrowWidth();
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::gray);
    // A one-pixel outline reaches one pixel beyond the given width and height, so the rectangle is
    // shrunk to keep its right and bottom lines inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const auto drawThumb = [&](const orbisk::ImageRect& frame, const orbisk::ImageRect& inner, int part) {
        painter.setPen(Qt::black);
        painter.setBrush(palette().button());
        painter.drawRect(ToQRect(frame).adjusted(0, 0, -1, -1));
        // The thumb being dragged gets no light and dark edges, so it looks flat while held.
        if (m_Model.Dragging() == part)
            return;
        const QRect r = ToQRect(inner).adjusted(0, 0, -1, -1);
        painter.setPen(palette().light().color());
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(palette().dark().color());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    const orbisk::ImageRect left = m_Model.LeftThumbFrame();
    drawThumb(left, m_Model.LeftThumbHit(), kRangeLeft);
    // The arrow takes the middle third of the thumb: a width of 15 puts its base at 5 and its tip
    // at 10. The right thumb swaps the two, so the arrows point at each other.
    DrawArrow(painter, left.left + arrow / 3, left.left + 2 * arrow / 3, h);
    const orbisk::ImageRect right = m_Model.RightThumbFrame();
    drawThumb(right, m_Model.RightThumbHit(), kRangeRight);
    DrawArrow(painter, right.left + 2 * arrow / 3, right.left + arrow / 3, h);

    const QRect bar = ToQRect(m_Model.BarFrame());
    painter.fillRect(bar, Qt::white);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = bar.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CRangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The model decides from the point which part, if one at all, a drag begins on.
    m_Model.Press(event->position().toPoint().x(), event->position().toPoint().y());
    update();
}

void CRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without a drag go to the base class. During one, Qt keeps sending moves to the pressed
    // widget, so x may be negative or beyond the width.
    if (m_Model.Dragging() < 0)
        return QWidget::mouseMoveEvent(event);
    m_Model.Move(event->position().toPoint().x());
    update();
}

void CRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // A different button coming up during a drag must not end it.
    if (event->button() != Qt::LeftButton || m_Model.Dragging() < 0)
        return QWidget::mouseReleaseEvent(event);
    m_Model.Release();
    update();
}

void CRangeSlider::keyPressEvent(QKeyEvent* event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // Arrows with Ctrl, like other keys, go to the base class, which leaves them for the parent.
    if (!arrow || (event->modifiers() & Qt::ControlModifier))
        return QWidget::keyPressEvent(event);
    m_Model.Key(event->key() == Qt::Key_Right, event->modifiers() & Qt::ShiftModifier);
    update();
}

void CRangeSlider::focusInEvent(QFocusEvent* event)
{
    // The focus frame is drawn only while the widget has focus, so gaining or losing it needs a
    // repaint.
    update();
    QWidget::focusInEvent(event);
}

void CRangeSlider::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace controls
