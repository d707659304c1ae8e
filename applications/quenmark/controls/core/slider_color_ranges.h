#pragma once

#include "quenmark/controls/core/chart_types.h"
#include "quenmark/controls/core/colour.h"

#include <optional>
#include <vector>

namespace quenmark {

// A part of a slider's value scale and the colours its band runs between.
struct SliderColorRange
{
    int low = 0;
    int high = 0;
    ColorRef startColour = 0;
    ColorRef endColour = 0;
};

// One band in pixels along the slider from its minimum's end.
struct SliderBand
{
    int start = 0;
    int length = 0;
    ColorRef startColour = 0;
    ColorRef endColour = 0;
};

// Where the bands of a slider go: along the slider from the end of its
// minimum, across its whole window. The parts before the minimum's place and
// after the maximum's take the colours of the ranges that reach them.
struct SliderBandLayout
{
    std::vector<SliderBand> bands;
    int edge = 0; // length of the parts before the minimum and after the maximum
    std::optional<ColorRef> before;
    std::optional<ColorRef> after;
};

// The coloured ranges of a slider and the rules that keep them within its
// value range.
class SliderColorRanges
{
public:
    // Refused (false, nothing added) when the range reaches outside minimum..maximum.
    bool AddColor(int low, int high, ColorRef colour, int minimum, int maximum);
    // A slider range that grows at either end drops every colour; one that
    // shrinks keeps them (they are clamped when drawn).
    void OnSetRange(int oldMinimum, int oldMaximum, int minimum, int maximum);
    const std::vector<SliderColorRange>& Ranges() const { return m_Ranges; }
    bool Empty() const { return m_Ranges.empty(); }

private:
    std::vector<SliderColorRange> m_Ranges;
};

// The bands of `ranges` on a slider over minimum..maximum. Rectangles and the
// window length are along the slider from the minimum's end: the groove's
// start and length and the handle's length decide where the minimum and the
// maximum lie (half a handle inside the groove's ends).
SliderBandLayout LayOutSliderBands(const std::vector<SliderColorRange>& ranges, int minimum, int maximum,
                                   int grooveStart, int grooveLength, int handleLength);

// A colour with its luminance (0..240 in hue, luminance and saturation)
// scaled by `thousandths`: towards black below 0, towards white above.
ColorRef AdjustLuma(ColorRef colour, int thousandths);

} // namespace quenmark
