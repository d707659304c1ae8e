/*
 * Connects an axis's scroll range, counted in steps, to Qt's scroll bar. The axis's limits are
 * stored as given and handed back unchanged, while Qt receives the positions at which a page can
 * start. Positions set from code emit no signals, and Qt's slider actions are translated into the
 * chart's scroll codes.
 */
#include "quenmark/controls/chart_scroll_bar.h"

#include <QSignalBlocker>

#include <algorithm>

namespace quenmark {

CChartScrollBarV2::CChartScrollBarV2(Qt::Orientation orientation, QWidget* chart)
    : QScrollBar(orientation, chart)
{
    hide();
    // PositionScrollBar reads this thickness back through GetWindowSize; the length of 1 only
    // lasts until the bar is placed.
    const QSize hint = sizeHint();
    resize(orientation == Qt::Horizontal ? QSize(1, hint.height()) : QSize(hint.width(), 1));
}

void CChartScrollBarV2::SetScrollInfo(int minimum, int maximum, int page, int position)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
    // A range of 0 to 49 with a page of 10 gives Qt 0 to 40; a page longer than the range leaves
    // the single position `minimum`.
    setRange(minimum, std::max(minimum, maximum - page + 1));
    setPageStep(std::max(page, 1));
    setSingleStep(1);
    SetScrollPos(position);
}

void CChartScrollBarV2::SetScrollPos(int position)
{
    // Also the position a slider action ends at; moving the slider here is
    // no new action of the user's.
    const QSignalBlocker quiet(this);
    setSliderPosition(position);
    setValue(position);
}

void CChartScrollBarV2::GetScrollRange(int& minimum, int& maximum) const
{
    minimum = m_Minimum;
    maximum = m_Maximum;
}

ChartSize CChartScrollBarV2::GetWindowSize() const
{
    return {width(), height()};
}

void CChartScrollBarV2::MoveWindow(const ChartRect& rect)
{
    setGeometry(rect.left, rect.top, std::max(rect.Width(), 1), std::max(rect.Height(), 1));
}

int CChartScrollBarV2::ScrollCodeOf(int action)
{
    switch (action) {
    case SliderSingleStepSub:
        return kScrollLineUp;
    case SliderSingleStepAdd:
        return kScrollLineDown;
    case SliderPageStepSub:
        return kScrollPageUp;
    case SliderPageStepAdd:
        return kScrollPageDown;
    case SliderMove:
        return kScrollThumbTrack;
    case SliderToMinimum:
        return kScrollTop;
    case SliderToMaximum:
        return kScrollBottom;
    default:
        return -1;
    }
}

} // namespace quenmark
