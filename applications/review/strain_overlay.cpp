/*
 * Turns a polygon's strain results into the overlay's text, contour value and colour. The contour
 * value picks the colour, either from fixed bands or by way of a wavelength that is turned into
 * red, green and blue weights. The value range both scales use lives in the view settings, so an
 * automatic range has to be applied before colours are asked for.
 */
#include "review/strain_overlay.h"

#include "display/image_view_settings.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>

namespace review {

namespace {

// 0.8 as the colour scale has always used it: single precision, widened.
constexpr double kGamma = static_cast<double>(0.8f);

// Red sits in the lowest byte: Rgb(255, 0, 0) is 0x0000FF.
constexpr orbisk::ColorRef Rgb(int r, int g, int b)
{
    return static_cast<orbisk::ColorRef>(r | (g << 8) | (b << 16));
}

// Each band includes its upper limit, and the first also takes all below `lo`. Over 0 to 10, the
// value 5 meets the fifth limit and is green. Anything above the ninth limit, or not a number,
// passes every test and is grey.
orbisk::ColorRef FixedBandColour(double value, double lo, double hi)
{
    static constexpr orbisk::ColorRef kBands[] = {
        Rgb(0, 0, 255),   Rgb(0, 179, 255), Rgb(0, 255, 255), Rgb(0, 255, 179), Rgb(0, 255, 0),
        Rgb(179, 255, 0), Rgb(255, 255, 0), Rgb(255, 179, 0), Rgb(255, 0, 0),
    };
    const double band = (hi - lo) / 10;
    for (int k = 1; k <= 9; ++k) {
        if (value <= lo + k * band)
            return kBands[k - 1];
    }
    return Rgb(150, 150, 150);
}

// The wavelength (nm) of a value: on the scale, inside [w0, w1).
int Wavelength(double value, const orbisk::CImageViewSettings& s)
{
    const double w0 = s.m_ContourWavelengthMin, w1 = s.m_ContourWavelengthMax;
    // With values 1 to 2 over 590 to 656 nm, 1.5 gives 0.5 * 66 + 590 = 623 nm.
    double scaled = (value - s.m_ContourValMin) / (s.m_ContourValMax - s.m_ContourValMin) * (w1 - w0) + w0;
    // An empty value range or a value of no size lands on an end, never on an undefined integer.
    if (std::isnan(scaled))
        scaled = w0;
    // An infinite or huge value is cut to 1 nm beyond the scale, which the tests below bring back
    // inside: 589 becomes 590, and 657 becomes 655.
    scaled = std::clamp(scaled, std::min(w0, w1) - 1, std::max(w0, w1) + 1);
    // Wavelength settings beyond an int give no colour: 0 nm is drawn black.
    const auto whole = [](double nm) { return orbisk::CheckedInteger<int>(nm).value_or(0); };
    int h = whole(scaled);
    if (h < w0)
        h = whole(w0);
    if (h >= w1)
        h = whole(w1 - 1);
    const int n = s.m_ContourNumIncrements;
    // Fewer than 2 steps would divide by zero below.
    if (s.m_ContourUseNumIncrements && n >= 2) {
        const double span = std::abs(w1 - w0);
        // Steps 0 to n - 1 are spread so that the first lands on w0 and the last on w1. With 10
        // steps over 590 to 656, 626 nm falls in step 5, and 5 * 66 / 9 moves it to about 626.7
        // nm.
        h = whole(std::floor((h - w0) / (span / n)) * span / (n - 1) + w0);
    }
    return h;
}

} // namespace

orbisk::ColorRef WavelengthToColour(double value, const orbisk::CImageViewSettings& settings)
{
    if (settings.m_ContourUseFixedColors)
        return FixedBandColour(value, settings.m_ContourValMin, settings.m_ContourValMax);
    const int h = Wavelength(value, settings);
    // In each range at most one weight ramps while another stays full: 623 nm has red 1 and green
    // 22 / 65, which ends as 107.
    double r = 0, g = 0, b = 0;
    if (h >= 380 && h < 440) {
        r = (440.0 - h) / 60;
        b = 1;
    } else if (h >= 440 && h < 490) {
        g = (h - 440.0) / 50;
        b = 1;
    } else if (h >= 490 && h < 510) {
        g = 1;
        b = (510.0 - h) / 20;
    } else if (h >= 510 && h < 580) {
        r = (h - 510.0) / 70;
        g = 1;
    } else if (h >= 580 && h < 645) {
        r = 1;
        g = (645.0 - h) / 65;
    } else if (h >= 645 && h <= 780) {
        r = 1;
    }
    // The ends of the spectrum fade to 0.3, and outside 380 to 780 nm the intensity stays 0, which
    // gives black.
    double intensity = 0;
    if (h >= 380 && h < 420)
        intensity = 0.3 + 0.7 * (h - 380) / 40;
    else if (h >= 420 && h <= 700)
        intensity = 1;
    else if (h > 700 && h <= 780)
        intensity = 0.3 + 0.7 * (780 - h) / 80;
    const auto channel = [intensity](double weight) {
        return weight == 0 ? 0
                           : static_cast<int>(std::floor(255 * std::pow(weight * intensity, kGamma) + 0.5));
    };
    return Rgb(channel(r), channel(g), channel(b));
}

std::optional<std::string> StrainQuantityText(const ZPoly& poly, int quantity)
{
    const double* r = poly.m_Results;
    switch (quantity) {
    case 0:
    case 1:
    case 3:
    case 4:
        // These quantities have a contour value, so the optional can be read unchecked, and text
        // and colour come from one number.
        return orbisk::FormatC("%.1f", *StrainContourValue(poly, quantity));
    case 2:
        return orbisk::FormatC("%.2f", r[0] / r[1]);
    case 5:
        return orbisk::FormatC("%.0f", r[6]);
    case 6:
        // The text shows a pair, while the contour value of 6 and 7 is the first of the two.
        return orbisk::FormatC("%.1f,%.1f", r[0] * 100, r[1] * 100);
    case 7:
        return orbisk::FormatC("%.1f,%.1f", r[2] * 100, r[3] * 100);
    default:
        return std::nullopt;
    }
}

std::optional<double> StrainContourValue(const ZPoly& poly, int quantity)
{
    const double* r = poly.m_Results;
    switch (quantity) {
    case 0:
    case 6:
        return r[0] * 100;
    case 1:
        return r[1] * 100;
    case 2:
        // A zero r[1] gives an infinity or not-a-number, which the colour functions above accept.
        return r[0] / r[1];
    case 3:
    case 7:
        return r[2] * 100;
    case 4:
        return r[3] * 100;
    case 5:
        return r[6];
    default:
        return std::nullopt;
    }
}

void ApplyAutomaticContourRange(const objectdata& structure, orbisk::CImageViewSettings& settings)
{
    if (!settings.m_ContourAutoMinMax)
        return;
    // The records hold each result's extremes; for the ratio, result 4 holds the ratio's.
    const auto extreme = [&settings](const ZPoly& record) -> std::optional<double> {
        const double* r = record.m_Results;
        switch (settings.m_polyDataTextType) {
        case 0:
            return r[0] * 100;
        case 1:
            return r[1] * 100;
        case 2:
            // The largest ratio need not belong to the polygon with the largest r[0], so it can't
            // be had by dividing the record's own r[0] and r[1].
            return r[4];
        case 3:
            return r[2] * 100;
        case 4:
            return r[3] * 100;
        case 5:
            return r[6];
        default:
            return std::nullopt;
        }
    };
    const auto max = extreme(structure.m_Maximum);
    const auto min = extreme(structure.m_Minimum);
    // Quantities 6 and 7 end here, and both limits keep their earlier values.
    if (!max || !min)
        return;
    settings.m_ContourValMax = *max;
    settings.m_ContourValMin = *min;
}

} // namespace review
