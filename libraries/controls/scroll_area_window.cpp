/*
 * Connects the bars and viewport of a Qt scroll area to a helper that decides the scroll position.
 * The helper sets ranges and positions through SetBar and asks for repaints through ScrollContent.
 * In the other direction, bar actions, wheel turns and resizes become calls to the helper, and
 * after a bar action its position is written back to the bar. The states in m_Bars keep the
 * helper's form of the range, which differs from Qt's.
 */
#include "controls/scroll_area_window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace controls {
namespace {

size_t Index(ScrollAxis axis)
{
    return axis == ScrollAxis::Horizontal ? 0 : 1;
}

ScrollCode CodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollCode::PageDown;
    case QAbstractSlider::SliderMove:
        return ScrollCode::ThumbTrack;
    // Jumps to either end of the bar (SliderToMinimum, SliderToMaximum) arrive here.
    default:
        return ScrollCode::Other;
    }
}

} // namespace

// The area becomes the parent and deletes this object if it still exists then. The helper must
// outlive it, because the destructor calls the helper.
ScrollAreaWindow::ScrollAreaWindow(QAbstractScrollArea& area, WindowScrollHelper& helper)
    : QObject(&area), m_Area(area), m_Helper(helper)
{
    for (ScrollAxis axis : {ScrollAxis::Horizontal, ScrollAxis::Vertical}) {
        QScrollBar* bar = BarOf(axis);
        bar->setRange(0, 0);
        // Qt emits actionTriggered when the slider has moved but value() is still the old one, so
        // the handler can still change where the bar ends.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, axis](int action) { OnAction(axis, action); });
    }
    m_Area.viewport()->installEventFilter(this);
    m_Helper.AttachWindow(this);
}

ScrollAreaWindow::~ScrollAreaWindow()
{
    m_Helper.DetachWindow();
}

QScrollBar* ScrollAreaWindow::BarOf(ScrollAxis axis) const
{
    return axis == ScrollAxis::Horizontal ? m_Area.horizontalScrollBar() : m_Area.verticalScrollBar();
}

ScrollSize ScrollAreaWindow::Extent() const
{
    // The viewport with the room of the bars shown given back.
    QSize size = m_Area.viewport()->size();
    // A viewport 285 wide beside a bar of 15 counts as 300, so showing or hiding a bar does not
    // change the extent.
    if (m_Area.verticalScrollBar()->isVisible())
        size.rwidth() += m_Area.verticalScrollBar()->width();
    if (m_Area.horizontalScrollBar()->isVisible())
        size.rheight() += m_Area.horizontalScrollBar()->height();
    return {size.width(), size.height()};
}

int ScrollAreaWindow::BarPosition(ScrollAxis axis) const
{
    return BarOf(axis)->value();
}

int ScrollAreaWindow::BarTrackPosition(ScrollAxis axis) const
{
    return BarOf(axis)->sliderPosition();
}

ScrollBarState ScrollAreaWindow::Bar(ScrollAxis axis) const
{
    // The range cannot be taken from the Qt bar, whose maximum is converted in SetBar; the
    // position can, and may have changed since then.
    ScrollBarState state = m_Bars[Index(axis)];
    state.position = BarOf(axis)->value();
    return state;
}

void ScrollAreaWindow::SetBar(ScrollAxis axis, const ScrollBarState& state)
{
    // For content of 1000 and a page of 300, the maximum 999 becomes 999 + 1 - 300 = 700 on the Qt
    // bar. A negative result makes Qt use the range 0 to 0.
    m_Bars[Index(axis)] = state;
    QScrollBar* bar = BarOf(axis);
    // A Qt bar's maximum is the last position, not the last pixel of the content.
    bar->setRange(0, state.page > 0 ? state.maximum + 1 - state.page : 0);
    bar->setPageStep(std::max(1, state.page));
    bar->setSingleStep(WindowScrollHelper::kLineStep);
    // Set after the range, since Qt clamps the value to the range in force.
    bar->setValue(state.position);
}

void ScrollAreaWindow::ScrollContent(int, int)
{
    // The area paints from the helper's position.
    m_Area.viewport()->update();
}

int ScrollAreaWindow::WheelScrollLines() const
{
    return QApplication::wheelScrollLines();
}

void ScrollAreaWindow::OnAction(ScrollAxis axis, int action)
{
    // The bar has moved its slider for the action; the helper decides where it ends.
    if (axis == ScrollAxis::Horizontal)
        m_Helper.OnHScroll(CodeOf(action));
    else
        m_Helper.OnVScroll(CodeOf(action));
    const ScrollSize position = m_Helper.GetScrollPosition();
    QScrollBar* bar = BarOf(axis);
    const QSignalBlocker quiet(bar);
    // When this handler returns, Qt makes the slider position the bar's value, so it must be the
    // helper's position by then.
    bar->setSliderPosition(axis == ScrollAxis::Horizontal ? position.width : position.height);
}

bool ScrollAreaWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_Area.viewport()) {
        if (event->type() == QEvent::Resize) {
            m_Helper.OnSize();
        } else if (event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // A wheel turn the helper has used stops here, or the area would handle it as well.
            if (m_Helper.OnMouseWheel(wheel->angleDelta().y()))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace controls
