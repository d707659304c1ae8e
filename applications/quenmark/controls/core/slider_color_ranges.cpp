/*
 * Keeps the coloured ranges of a slider, turns them into pixel bands and lightens or darkens a
 * colour. Ranges pass AddColor's check against the limits of that moment, and OnSetRange drops
 * them when the slider's scale grows. LayOutSliderBands takes the stored ranges with the current
 * limits and the groove's geometry, so it must cope with ranges left over from a wider scale.
 * AdjustLuma stands apart from them and works on a single colour by way of hue, saturation and
 * luminance.
 */
#include "quenmark/controls/core/slider_color_ranges.h"

#include <algorithm>
#include <cmath>

namespace quenmark {

namespace {

constexpr double kHlsMax = 240.0;

int Red(ColorRef c)
{
    return static_cast<int>(c & 0xFF);
}
int Green(ColorRef c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(ColorRef c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

// One channel of a colour from its hue, with t in turns of the colour circle. Callers pass a hue
// in 0..1 shifted by at most a third, so a single wrap either way brings t back into range.
double HueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

} // namespace

bool SliderColorRanges::AddColor(int low, int high, ColorRef colour, int minimum, int maximum)
{
    if (low < minimum || high > maximum)
        return false;
    m_Ranges.push_back({low, high, colour, colour});
    return true;
}

void SliderColorRanges::OnSetRange(int oldMinimum, int oldMaximum, int minimum, int maximum)
{
    if (minimum < oldMinimum || maximum > oldMaximum)
        m_Ranges.clear();
}

SliderBandLayout LayOutSliderBands(const std::vector<SliderColorRange>& ranges, int minimum, int maximum,
                                   int grooveStart, int grooveLength, int handleLength)
{
    SliderBandLayout layout;
    const int offset = grooveStart + handleLength / 2;
    const int usable = grooveLength - handleLength;
    // With usable at 0 this floating-point division gives infinity or NaN instead of trapping, and
    // the test below turns both away.
    const double valuesPerPixel = static_cast<double>(maximum - minimum) / usable;
    layout.edge = offset;
    // A slider without room or without a range has nowhere to put a band.
    if (usable <= 0 || !(valuesPerPixel > 0) || !std::isfinite(valuesPerPixel))
        return layout;
    for (SliderColorRange range : ranges) {
        if (range.low < minimum || range.low > maximum)
            range.low = minimum;
        if (range.high > maximum || range.high < minimum)
            range.high = maximum;
        // Tested after the ends have been replaced, so a range cut off at the minimum also colours
        // the part before it. A later range overwrites an earlier one.
        if (range.low == minimum)
            layout.before = range.startColour;
        if (range.high == maximum)
            layout.after = range.endColour;
        const int start = offset + static_cast<int>(std::trunc((range.low - minimum) / valuesPerPixel));
        // The extra pixel makes the band include the pixel of its high value. With 0..90 on 180
        // pixels from 14, the range 10..45 starts at 14 + 20 = 34 and is 70 + 1 = 71 long, so its
        // last pixel is 104, where 45 lies.
        const int length = static_cast<int>(std::trunc((range.high - range.low) / valuesPerPixel + 1));
        layout.bands.push_back({start, length, range.startColour, range.endColour});
    }
    return layout;
}

ColorRef AdjustLuma(ColorRef colour, int thousandths)
{
    const double r = Red(colour) / 255.0;
    const double g = Green(colour) / 255.0;
    const double b = Blue(colour) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    double hue = 0;
    double saturation = 0;
    double luma = (high + low) / 2;
    // Greys skip this: their channel spread of 0 would be a divisor, and saturation 0 later gives
    // three equal channels.
    if (high != low) {
        const double d = high - low;
        saturation = luma > 0.5 ? d / (2 - high - low) : d / (high + low);
        // Between red and blue the quotient is negative, and adding 6 keeps the hue in 0..1: red
        // 1, green 0, blue 0.5 gives -0.5 + 6 = 5.5, which is 0.917 of a turn.
        if (high == r)
            hue = (g - b) / d + (g < b ? 6 : 0);
        else if (high == g)
            hue = (b - r) / d + 2;
        else
            hue = (r - g) / d + 4;
        hue /= 6;
    }
    // Luminance in the 0..240 scale, moved by a share of the way to black or white.
    double l = std::round(luma * kHlsMax);
    // From 125, -333 gives 125 * 667 / 1000 = 83.375. Values beyond -1000 or 1000 overshoot the
    // scale and are clamped below.
    if (thousandths < 0)
        l = l * (1000 + thousandths) / 1000;
    else
        l = l + (kHlsMax - l) * thousandths / 1000;
    luma = std::clamp(l, 0.0, kHlsMax) / kHlsMax;

    double red = luma;
    double green = luma;
    double blue = luma;
    if (saturation != 0) {
        const double q = luma < 0.5 ? luma * (1 + saturation) : luma + saturation - luma * saturation;
        const double p = 2 * luma - q;
        red = HueToChannel(p, q, hue + 1.0 / 3);
        green = HueToChannel(p, q, hue);
        blue = HueToChannel(p, q, hue - 1.0 / 3);
    }
    return Rgb(static_cast<int>(std::lround(red * 255)), static_cast<int>(std::lround(green * 255)),
               static_cast<int>(std::lround(blue * 255)));
}

} // namespace quenmark
