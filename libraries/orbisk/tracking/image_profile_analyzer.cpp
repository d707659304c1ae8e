/*
 * Measures a feature by summing a region of the frame into one-dimensional profiles and searching
 * those for bands, thresholds and centroids. SetScaleFromRegion has to run first, as the search
 * bounds, band widths and displacement all build on the sizes it derives. The position and edge
 * searches go coarse to fine: a profile in steps of several pixels finds the rough place, then one
 * at single-pixel steps refines it. PeakPosition returns its result without storing it in
 * m_PositionX, which the search bounds and Displacement read, so a new position counts only once
 * it is assigned there. The line edge finder at the end stands apart and keeps no state.
 */
#include "tracking/image_profile_analyzer.h"

#include "images/image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orbisk {

namespace {

using Profile = std::vector<uint32_t>;

// A profile of a region clipped to the image (an empty profile when nothing
// of it is left): along columns (one value per column band) or along rows.
Profile Extract(const Image& image, bool columns, int32_t rowStep, int32_t columnStep, int32_t x, int32_t y,
                int32_t width, int32_t height, bool invert)
{
    const auto imageWidth = static_cast<int32_t>(image.m_Width);
    const auto imageHeight = static_cast<int32_t>(image.m_Height);
    // Moving a negative corner to 0 leaves the size as it is, so the region shifts rather than
    // shrinks.
    x = std::max(x, 0);
    y = std::max(y, 0);
    // A region that reaches the border stops one short of the last row or column: with 100 rows, y
    // = 90 and height 20 leave 9 rows, 90 to 98.
    if (y + height >= imageHeight)
        height = imageHeight - y - 1;
    if (x + width >= imageWidth)
        width = imageWidth - x - 1;
    Profile values;
    if (width <= 0 || height <= 0 || x >= imageWidth || y >= imageHeight)
        return values;
    if (columns)
        image.ColumnProfile(values, rowStep, columnStep, x, y, width, height);
    else
        image.RowProfile(values, rowStep, columnStep, x, y, width, height);
    if (invert)
        Image::InvertProfile(values);
    return values;
}

// An empty profile keeps the starting values, minimum 255 and maximum 0, so a threshold halfway
// between them is 127 and no caller needs a special case.
struct MinMaxMean
{
    uint32_t minimum = 255;
    uint32_t maximum = 0;
    uint32_t mean = 0;
};

MinMaxMean Summary(const Profile& values)
{
    MinMaxMean s;
    uint64_t sum = 0;
    for (uint32_t v : values) {
        s.minimum = std::min(s.minimum, v);
        s.maximum = std::max(s.maximum, v);
        sum += v;
    }
    s.mean = values.empty() ? 0 : static_cast<uint32_t>(sum / values.size());
    return s;
}

// The first index above the threshold, else the last index.
int32_t FirstAbove(const Profile& values, uint32_t threshold)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] > threshold)
            return static_cast<int32_t>(i);
    }
    return values.empty() ? 0 : static_cast<int32_t>(values.size()) - 1;
}

// The last index above the threshold, else 0.
int32_t LastAbove(const Profile& values, uint32_t threshold)
{
    // The index runs one ahead of the element because a size_t cannot go below 0 to end the loop.
    for (size_t i = values.size(); i > 0; --i) {
        if (values[i - 1] > threshold)
            return static_cast<int32_t>(i - 1);
    }
    return 0;
}

// The mean index weighted by value, counted from `begin`, with `end` left out: 0, 2, 2 gives (2 +
// 4) / 4 = 1.5. A range that sums to zero gives 0 instead of a division by zero.
double Centroid(const Profile& values, size_t begin, size_t end)
{
    double moment = 0;
    double sum = 0;
    for (size_t i = begin; i < end && i < values.size(); ++i) {
        moment += static_cast<double>(i - begin) * values[i];
        sum += values[i];
    }
    return sum == 0 ? 0 : moment / sum;
}

// The first start of the strongest pair of bands of width w, g apart.
int32_t BestBandPair(const Profile& values, int32_t w, int32_t g)
{
    const auto count = static_cast<int32_t>(values.size());
    int32_t best = 0;
    uint64_t bestSum = 0;
    bool any = false;
    // With w = 2 and g = 3 a start i covers i, i + 1 and i + 5, i + 6. A profile no longer than g
    // + 2w leaves no start to try, and the result is 0.
    for (int32_t i = 0; i < count - (g + 2 * w); ++i) {
        uint64_t s = 0;
        for (int32_t k = 0; k < w; ++k)
            s += values[static_cast<size_t>(i + k)] + values[static_cast<size_t>(i + w + g + k)];
        if (!any || s > bestSum) {
            best = i;
            bestSum = s;
            any = true;
        }
    }
    return best;
}

// Grows a window from `start` toward the stronger neighbours, c values at a
// time, to width w, trims the weaker end, and returns the centroid's index.
double PeakCentroid(const Profile& values, int32_t start, int32_t w, int32_t c)
{
    const auto count = static_cast<int32_t>(values.size());
    if (count == 0)
        return start;
    int32_t lo = std::clamp(start, 0, count - 1);
    int32_t hi = lo;
    // Each pass looks up to c values beyond both ends and stretches the window to the strongest
    // one, taking in whatever lies between, so a weak value does not stop the growth. The higher
    // index wins a tie. At least one value is added per pass, or the loop ends because the whole
    // profile is covered.
    while (hi - lo < w) {
        int32_t best = -1;
        for (int32_t i = lo - c; i <= hi + c; ++i) {
            if ((i >= lo && i <= hi) || i < 0 || i >= count)
                continue;
            if (best < 0 || values[static_cast<size_t>(i)] >= values[static_cast<size_t>(best)])
                best = i;
        }
        if (best < 0)
            break;
        if (best > hi)
            hi = best;
        else
            lo = best;
    }
    // A stretch of c can overshoot: with w = 4 and c = 3, a window from 10 to 13 may grow to 16,
    // and two values are then dropped from its weaker end.
    while (hi - lo > w) {
        if (values[static_cast<size_t>(hi)] > values[static_cast<size_t>(lo)])
            ++lo;
        else
            --hi;
    }
    return lo + Centroid(values, static_cast<size_t>(lo), static_cast<size_t>(hi));
}

// A run in a profile, in profile indices rather than pixels. Values above the mean at 5, 6 and 7
// and below it at 8 give start 5 and length 3.
struct Band
{
    int32_t start = 0;
    int32_t length = 0;
};

// The runs above the mean of the profile between s and the search height.
std::vector<Band> TransitionScan(const Profile& values, int32_t s, double span)
{
    const auto count = static_cast<int32_t>(values.size());
    std::vector<Band> bands;
    if (count == 0)
        return bands;
    const int32_t e = std::min(static_cast<int32_t>(std::lround(span)), count - 1);
    float sum = 0;
    for (int32_t i = std::max(s, 0); i < e; ++i)
        sum += static_cast<float>(values[static_cast<size_t>(i)]);
    const float mean = sum / static_cast<float>(span);
    bool inside = false;
    for (int32_t i = std::max(s, 0); i < span && i < count; ++i) {
        const auto v = static_cast<float>(values[static_cast<size_t>(i)]);
        if (!inside) {
            if (v > mean) {
                bands.push_back({i, 0});
                inside = true;
            }
        } else {
            // The value that ends the run is counted too, which makes up for the first one,
            // entered with length 0.
            ++bands.back().length;
            if (v < mean)
                inside = false;
        }
    }
    // A run still open at the end has no known length. It stays in the list as the last band,
    // which EdgeAngle does not choose but needs as the neighbour of the one before.
    if (inside)
        bands.back().length = 0;
    return bands;
}

} // namespace

// Averages the horizontal and vertical scale, then sizes everything from it. A region of 559 x
// 1180 gives scale 0.1, window 120, gap 300 and half height 590, and puts position X 60 pixels
// right of the region's left side, at the middle of the left band.
void ImageProfileAnalyzer::SetScaleFromRegion()
{
    m_Scale = ((m_Right - m_Left) / 5590.0 + (m_Bottom - m_Top) / 11800.0) / 2;
    m_ScaledWidth = m_Scale * 5590;
    m_Gap = static_cast<int32_t>(m_Scale * 3000);
    m_HalfHeight = m_Scale * 5900;
    m_Window = static_cast<int32_t>(m_Scale * 1200);
    m_CentreY = (m_Top + m_Bottom) / 2;
    m_PositionX = m_Window / 2 + m_Left;
    // Keeps the coarse profiles fine enough for narrow bands: a window of 60 holds only 7 steps of
    // 8, so the step becomes 4. Nothing here raises it again for a later, larger region.
    if (m_Window / m_BandStepA < 10)
        m_BandStepA = 4;
    if (m_Window / m_BandStepB < 10)
        m_BandStepB = 4;
}

// The feature's box around the present position, widened by dx and dy on each side. The left side
// lies half a window before position X, since that is the centre of the left band and not of the
// feature.
ImageProfileAnalyzer::Bounds ImageProfileAnalyzer::SearchBounds(int32_t dx, int32_t dy) const
{
    Bounds b;
    b.x0 = std::max(0, static_cast<int32_t>(m_PositionX - m_Window * 0.5) - dx);
    b.width = static_cast<int32_t>(2 * dx + m_ScaledWidth);
    b.y0 = std::max(0, static_cast<int32_t>(m_CentreY - m_HalfHeight) - dy);
    b.height = 2 * dy + static_cast<int32_t>(2 * m_HalfHeight);
    return b;
}

double ImageProfileAnalyzer::PeakPosition()
{
    if (!m_Image)
        return -1;
    const Bounds b = SearchBounds(100, 100);
    m_Profile = Extract(*m_Image, true, m_BandStepB, m_BandStepA, b.x0, b.y0, b.width, b.height, true);
    // Band width, gap and result are in profile steps here; the last factor turns the index back
    // into pixels from b.x0.
    const int32_t pos = BestBandPair(m_Profile, m_Window / m_BandStepA, m_Gap / m_BandStepA) * m_BandStepA;
    m_Profile =
        Extract(*m_Image, true, 1, 1, std::max(b.x0, b.x0 + pos - 50), b.y0, m_Window + pos, b.height, true);
    return b.x0 + pos - 50 + PeakCentroid(m_Profile, 50, m_Window, 3);
}

// Finds the band's two ends separately, each first in a 200-row piece at the coarse step and then
// in 20 rows around that place, and returns the midpoint. With y = 100 and step 8, a coarse index
// of 6 gives row 148; the fine profile starts at 138, and an index of 13 there gives 151. The
// image must be set, which the caller checks.
double ImageProfileAnalyzer::BandCentre(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    const Image& image = *m_Image;
    const Profile head = Extract(image, false, m_BandStepB, m_BandStepA, x, y, width, 200, true);
    const MinMaxMean h = Summary(head);
    const double top = FirstAbove(head, (h.minimum + h.maximum) / 2) * m_BandStepA + y;
    const int32_t tailStart = y + height - 200;
    const Profile tail = Extract(image, false, m_BandStepB, m_BandStepA, x, tailStart, width, 200, true);
    const MinMaxMean t = Summary(tail);
    const uint32_t t2 = (t.minimum + t.maximum) / 2;
    const double bottom = LastAbove(tail, t2) * m_BandStepA + tailStart;
    const Profile nearTop =
        Extract(image, false, 1, 1, x, static_cast<int32_t>(std::lround(top - 10)), width, 20, true);
    const Profile nearBottom =
        Extract(image, false, 1, 1, x, static_cast<int32_t>(std::lround(bottom - 10)), width, 20, true);
    const double finalTop = FirstAbove(nearTop, t2) + top - 10;
    const double finalBottom = LastAbove(nearBottom, t2) + bottom - 10;
    return (finalTop + finalBottom) / 2;
}

double ImageProfileAnalyzer::MeanEdgePosition() const
{
    if (!m_Image)
        return -1;
    // The margin of 100 rows puts the expected band ends about the middle of BandCentre's 200-row
    // pieces, leaving equal room for a shift up or down.
    const Bounds b = SearchBounds(0, 100);
    return (BandCentre(b.x0, b.y0, m_Window, b.height) +
            BandCentre(b.x0 + m_Window + m_Gap, b.y0, m_Window, b.height)) /
           2;
}

double ImageProfileAnalyzer::EdgeAngle() const
{
    if (!m_Image)
        return -1;
    const Bounds b = SearchBounds(30, 50);
    const double r = m_PositionX - b.x0;
    // This comes to the right side of the left band, so the strip spans the gap between the bands,
    // where the line crosses. Its profiles are not inverted, because the line is bright.
    const int32_t stripX = b.x0 + static_cast<int32_t>(std::lround(r)) + m_Window / 2;
    const Profile rows =
        Extract(*m_Image, false, m_BandStepB, m_BandStepA, stripX, b.y0, m_Gap, b.height, false);
    const auto s = static_cast<int32_t>(std::lround((m_Window / 2 + r) / m_BandStepB));
    const std::vector<Band> bands = TransitionScan(rows, s, 2 * m_HalfHeight / m_BandStepB);
    const auto expected = static_cast<int32_t>(std::lround((m_CentreY - b.y0) / m_BandStepB));
    const Band* chosen = nullptr;
    // Takes the band whose middle is nearest the expected centre row, the first one on a tie. The
    // last band is left out, so at least two are needed for a choice.
    for (size_t i = 0; i + 1 < bands.size(); ++i) {
        const int32_t distance = std::abs(bands[i].length / 2 + bands[i].start - expected);
        if (!chosen || distance < std::abs(chosen->length / 2 + chosen->start - expected))
            chosen = &bands[i];
    }
    // No line between two bands: nothing new to tell.
    if (!chosen)
        return m_LastAngle;
    // Back to pixels, with 20 rows of margin above the band and 20 below, so that the fine profile
    // holds the whole line.
    const int32_t y = chosen->start * m_BandStepA + b.y0 - 20;
    Profile line = Extract(*m_Image, false, 1, 1, stripX, y, m_Gap, chosen->length * m_BandStepA + 40, false);
    const MinMaxMean m = Summary(line);
    // A third of the way from the minimum to the mean: 30 and 90 give 50. Reducing the values to 0
    // and 1 then makes the centroid depend on where the line lies and not on how its brightness is
    // spread.
    const auto threshold = static_cast<uint32_t>(std::lround((m.mean - m.minimum) / 3.0 + m.minimum));
    for (uint32_t& v : line)
        v = v > threshold ? 1 : 0;
    const double k = Centroid(line, 0, line.size());
    // The line's offset from the centre over the half height is a sine; kept
    // within one so a line beyond the window gives a right angle, not NaN.
    const double sine = std::clamp((k + y - m_CentreY) / m_HalfHeight, -1.0, 1.0);
    // Rows count downward, so a line below the centre gives a negative angle: 59 rows below at a
    // half height of 590 is a sine of 0.1, about -5.7 degrees.
    return std::asin(sine) * -180 / 3.14159265;
}

// Dividing by the scale turns frame pixels into pixels of the reference feature. m_Scale starts at
// 0, so SetScaleFromRegion must have run on a region with a size.
double ImageProfileAnalyzer::Displacement()
{
    m_Displacement = (m_PositionX - m_ReferencePosition) / m_Scale;
    return m_Displacement;
}

// A jump of more than 15 degrees is taken as a wrap: from 14 to -14 the change is -28 + 30 = 2.
// The feature must therefore turn less than 15 degrees between calls. When EdgeAngle finds no line
// it returns the last angle, which adds nothing here.
double ImageProfileAnalyzer::AccumulateAngle(double angle)
{
    double change = angle - m_LastAngle;
    if (std::abs(change) > 15)
        change += angle < m_LastAngle ? 30 : -30;
    m_LastAngle = angle;
    m_AccumulatedAngle += change;
    return m_AccumulatedAngle;
}

// Unlike SearchBounds, this adds no margin and does not clamp to the frame, so the corners can be
// negative or lie beyond it.
void ImageProfileAnalyzer::GetSearchWindow(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    left = static_cast<int32_t>(std::lround(m_PositionX - m_Window * 0.5));
    right = static_cast<int32_t>(std::lround(left + m_ScaledWidth));
    top = static_cast<int32_t>(std::lround(m_CentreY - m_HalfHeight));
    bottom = static_cast<int32_t>(std::lround(m_HalfHeight + m_CentreY));
}

// Lines with fewer than ten usable rows are skipped, so the result can be shorter than `lines` and
// its indices need not match; the x of each pair tells which line it belongs to.
std::vector<EdgePair> ImageProfileFindLineEdges(const Image& image, const std::vector<CnPixelLoc>& lines,
                                                int32_t lastRow, int32_t bandWidth)
{
    static constexpr int kKernel[10] = {-1, -1, -1, -1, -1, 1, 1, 1, 1, 1};
    std::vector<EdgePair> pairs;
    // A grey pixel counts as a colour pixel of three equal channels, so that a
    // grey frame and its colour copy give the same edges.
    const bool colour = image.m_PixelType == IMAGE_RGB8;
    if (!colour && image.m_PixelType != IMAGE_MONO8 && image.m_PixelType != IMAGE_MONO16)
        return pairs;
    if (lines.empty())
        return pairs;
    const auto width = static_cast<int32_t>(image.m_Width);
    const auto height = static_cast<int32_t>(image.m_Height);
    // The band is symmetric about the line, so an even width loses a column: 5 and 6 both give two
    // columns on either side.
    const int32_t half = (bandWidth - 1) / 2;
    for (const CnPixelLoc& line : lines) {
        const int32_t first = std::max(line.y, 0);
        const int32_t last = std::min(lastRow, height - 1);
        std::vector<int64_t> profile;
        for (int32_t row = first; row <= last; ++row) {
            int64_t sum = 0;
            for (int32_t x = std::max(line.x - half, 0); x <= std::min(line.x + half, width - 1); ++x) {
                if (!colour) {
                    sum += 3 * static_cast<int64_t>(image.GetChannel(x, row, 0));
                    continue;
                }
                for (int32_t channel = 0; channel < 3; ++channel)
                    sum += image.GetChannel(x, row, channel);
            }
            profile.push_back(sum);
        }
        // A line shorter than the step has no edge to find.
        if (profile.size() < 10)
            continue;
        size_t fall = 0, rise = 0;
        int64_t lowest = 0, highest = 0;
        for (size_t j = 0; j + 10 <= profile.size(); ++j) {
            int64_t response = 0;
            for (size_t k = 0; k < 10; ++k)
                response += kKernel[k] * profile[j + k];
            // The response is the lower five rows less the upper five, so bright to dark is the
            // most negative. The first position sets both extremes, and later ones must beat them
            // strictly, so the topmost of equal steps is kept.
            if (j == 0 || response < lowest) {
                lowest = response;
                fall = j;
            }
            if (j == 0 || response > highest) {
                highest = response;
                rise = j;
            }
        }
        // The step lies between the fifth and sixth rows of the kernel, hence the 5. With first =
        // 100 and a dark line on rows 120 to 139, the fall is strongest at j = 15 and the rise at
        // j = 35, giving rows 120 and 140.
        pairs.push_back({{line.x, first + static_cast<int32_t>(fall) + 5},
                         {line.x, first + static_cast<int32_t>(rise) + 5}});
    }
    return pairs;
}

} // namespace orbisk
