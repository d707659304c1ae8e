/*
 * Paints a slider whose value ranges show as coloured bands, and keeps those ranges in step with
 * the slider's own limits. AddColor checks a range against the current minimum and maximum, so the
 * limits must be set first. BandLayout turns the stored ranges into pixel positions from the
 * style's geometry, and paintEvent fills them in layers from back to front. Both directions share
 * one layout computed along the slider's length.
 */
#include "quenmark/controls/slider_ctrl_ex.h"

#include "orbisk-qt/image_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace quenmark {

CSliderCtrlEx::CSliderCtrlEx(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    // Qt puts a vertical slider's minimum at the bottom; inverting it matches BandLayout, which
    // measures from the groove's top.
    if (orientation == Qt::Vertical)
        setInvertedAppearance(true);
}

bool CSliderCtrlEx::AddColor(int low, int high, ColorRef colour)
{
    if (!m_Colors.AddColor(low, high, colour, minimum(), maximum()))
        return false;
    update();
    return true;
}

void CSliderCtrlEx::SetRange(int low, int high, bool redraw)
{
    // Must run before setRange, while minimum() and maximum() still return the old limits to
    // compare with the new ones.
    m_Colors.OnSetRange(minimum(), maximum(), low, high);
    setRange(low, high);
    if (redraw)
        update();
}

SliderBandLayout CSliderCtrlEx::BandLayout() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool vertical = orientation() == Qt::Vertical;
    // Only the coordinates along the slider go in, so the result does not depend on its direction.
    return LayOutSliderBands(m_Colors.Ranges(), minimum(), maximum(), vertical ? groove.top() : groove.left(),
                             vertical ? groove.height() : groove.width(),
                             vertical ? handle.height() : handle.width());
}

void CSliderCtrlEx::paintEvent(QPaintEvent* event)
{
    if (m_Colors.Empty()) {
        QSlider::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);

    // The bands across the whole window, then the channel, ticks and handle over them.
    const bool vertical = orientation() == Qt::Vertical;
    const int extent = vertical ? height() : width();
    const auto span = [&](int start, int length) {
        return vertical ? QRect(0, start, width(), length) : QRect(start, 0, length, height());
    };
    const SliderBandLayout layout = BandLayout();
    for (const SliderBand& band : layout.bands) {
        const QRect area = span(band.start, band.length);
        // The gradient runs along the value axis, from the band's start to its end.
        QLinearGradient gradient(area.topLeft(), vertical ? area.bottomLeft() : area.topRight());
        gradient.setColorAt(0, orbisk::ToQColor(band.startColour));
        gradient.setColorAt(1, orbisk::ToQColor(band.endColour));
        painter.fillRect(area, gradient);
    }
    if (layout.before)
        painter.fillRect(span(0, layout.edge), orbisk::ToQColor(*layout.before));
    // Stops one pixel short of the far end: with extent 200 and edge 10 it fills 189 to 198 and
    // leaves 199.
    if (layout.after)
        painter.fillRect(span(extent - 1 - layout.edge, layout.edge), orbisk::ToQColor(*layout.after));

    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    painter.setPen(QPen(orbisk::ToQColor(AdjustLuma(kBaseColour, -333)), 1));
    painter.setBrush(isEnabled() ? orbisk::ToQColor(kBaseColour) : QColor(0xE6, 0xE6, 0xE6));
    // A one pixel pen draws a rectangle one pixel larger each way, hence the shrinking.
    painter.drawRect(groove.adjusted(0, 0, -1, -1));

    // Filled afresh because the option was cut down to the groove above.
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderTickmarks | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

} // namespace quenmark
