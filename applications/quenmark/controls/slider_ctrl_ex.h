#pragma once

#include "quenmark/controls/core/slider_color_ranges.h"

#include <QSlider>

namespace quenmark {

// A slider whose channel carries coloured ranges of its value scale, each a
// band under the handle's path; ticks and handle stay on top. Without ranges
// it is a plain slider. A vertical one has its minimum at the top.
class CSliderCtrlEx : public QSlider
{
public:
    explicit CSliderCtrlEx(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    // A range in one colour; false (nothing added) outside the slider's range.
    bool AddColor(int low, int high, ColorRef colour);
    // Widening the range drops every colour; narrowing keeps them.
    void SetRange(int minimum, int maximum, bool redraw = true);
    const SliderColorRanges& Colors() const { return m_Colors; }
    // Where the bands go, from the style's groove and handle.
    SliderBandLayout BandLayout() const;

    static constexpr ColorRef kBaseColour = 0x49C18A;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SliderColorRanges m_Colors;
};

} // namespace quenmark
