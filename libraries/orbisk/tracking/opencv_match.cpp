/*
 * Locates a patch of one image inside another by normalised cross-correlation and refines the best
 * position below one pixel. The image entry points reduce both images to grey matrices, and the
 * matrix entry points cut the template around the truncated reference point and lay a search
 * window around the truncated current point. Both the plain and the scaled path end in Matched,
 * which clips the window, correlates and converts the peak back to image coordinates. No state is
 * kept between calls.
 */
#include "tracking/opencv_match.h"

#include "images/image.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace orbisk {

namespace {

// Values closer to the peak than this count as the peak's plateau.
constexpr double kPlateau = 1.1920929e-6;

// The nearest index at most two steps from `from` in direction `step` whose
// value differs from the peak; -1 when there is none inside the matrix.
int Neighbour(const cv::Mat& match, cv::Point from, int dx, int dy, float peak)
{
    // The second step skips a sample level with the peak, since a flat shoulder would pull the
    // parabola's vertex towards it. The two sides may therefore end up at different distances from
    // the peak.
    for (int k = 1; k <= 2; ++k) {
        const int x = from.x + k * dx;
        const int y = from.y + k * dy;
        if (x < 0 || y < 0 || x >= match.cols || y >= match.rows)
            return -1;
        if (std::abs(match.at<float>(y, x) - peak) > kPlateau)
            return dx != 0 ? x : y;
    }
    return -1;
}

// The vertex abscissa of the parabola through the three samples, clamped
// into [low, high]; true when it had to be clamped.
bool FitAxis(double& at, int low, double lowValue, int centre, double peak, int high, double highValue)
{
    cv::Point2d vertex;
    ParabolaVertex(vertex, {static_cast<double>(low), lowValue}, {static_cast<double>(centre), peak},
                   {static_cast<double>(high), highValue});
    // Three samples on a straight line make the quadratic coefficient zero and the division yields
    // infinity or NaN. NaN would pass through std::clamp unchanged, so the centre is kept and
    // reported as clamped.
    if (!std::isfinite(vertex.x)) {
        at = centre;
        return true;
    }
    at = std::clamp(vertex.x, static_cast<double>(low), static_cast<double>(high));
    return at != vertex.x;
}

// x truncated toward zero, as the windows are cut.
int Whole(double x)
{
    // Differs from floor below zero: -0.5 becomes pixel 0, not -1.
    return static_cast<int>(x);
}

int Matched(const cv::Mat& current, const cv::Mat& templ, int rowStart, int rowEnd, int columnStart,
            int columnEnd, double offsetX, double offsetY, const CfPixelF& currentPoint, CfPixelF& result)
{
    // The bounds are changed in place, so the size check, the cut and the final conversion below
    // all use the clipped window.
    const int clipped =
        OpenCVClampWindow(rowStart, rowEnd, columnStart, columnEnd, current.cols, current.rows);
    // matchTemplate needs a window at least as large as the template. A window wholly outside the
    // image has collapsed to zero length by now and ends here too.
    if (templ.empty() || rowEnd - rowStart < templ.rows || columnEnd - columnStart < templ.cols) {
        result = {currentPoint.x, currentPoint.y, 0.0};
        return kMarkerWindowLeftImage;
    }
    const cv::Mat window = current(cv::Range(rowStart, rowEnd), cv::Range(columnStart, columnEnd));
    cv::Mat match;
    cv::matchTemplate(window, templ, match, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point location;
    cv::minMaxLoc(match, nullptr, &best, nullptr, &location);
    cv::Point2d peak;
    OpenCVSubPixelPeak(peak, match, location);
    // A match position is the template's top left corner within the window, so the window start
    // and the corner-to-centre offset are added. With column start 88, peak 12 and offset 20 the
    // centre is at 120. The score is the value at the integer peak, not the height of the fitted
    // parabola.
    result = {static_cast<float>(peak.x + columnStart + offsetX),
              static_cast<float>(peak.y + rowStart + offsetY), best};
    return clipped;
}

// The template of rows [ry - hh, ry + hh + 1), columns [rx - hw, rx + hw + 1);
// empty when it leaves the image.
cv::Mat TemplateAt(const cv::Mat& reference, int rx, int ry, int hw, int hh)
{
    if (hw < 0 || hh < 0 || rx - hw < 0 || ry - hh < 0 || rx + hw + 1 > reference.cols ||
        ry + hh + 1 > reference.rows)
        return {};
    return reference(cv::Range(ry - hh, ry + hh + 1), cv::Range(rx - hw, rx + hw + 1));
}

} // namespace

cv::Mat GreyMatrix(const Image& image)
{
    cv::Mat view;
    // The view is only read; Image hands out a writable header.
    const_cast<Image&>(image).ToMat(view);
    if (view.empty())
        return view;
    // Comes before the depth reduction, so 16-bit colour first becomes 16-bit grey and is then
    // reduced below.
    if (view.channels() == 3) {
        cv::Mat grey;
        cv::cvtColor(view, grey, cv::COLOR_BGR2GRAY);
        view = grey;
    }
    if (view.depth() == CV_16U) {
        // With 12 significant bits the shift is 4, so 4000 becomes 4000 / 16 = 250. convertTo
        // rounds and saturates, so 4095 gives 255. Images of 8 or fewer significant bits keep
        // their values.
        const int shift = std::max(0, static_cast<int>(image.m_SignificantBits) - 8);
        cv::Mat grey;
        view.convertTo(grey, CV_8U, 1.0 / (1 << shift));
        return grey;
    }
    return view;
}

int OpenCVClampWindow(int& rowStart, int& rowEnd, int& columnStart, int& columnEnd, int columns, int rows)
{
    int changed = 0;
    const auto clamp = [&changed](int& value, int low, int high) {
        const int clamped = std::clamp(value, low, high);
        changed += clamped != value;
        value = clamped;
    };
    // A start may be clamped up to the full size, not just the last index, so a window beyond the
    // image becomes an empty range. Clamping keeps start <= end if it held before.
    clamp(rowStart, 0, rows);
    clamp(rowEnd, 0, rows);
    clamp(columnStart, 0, columns);
    clamp(columnEnd, 0, columns);
    return changed;
}

void ParabolaVertex(cv::Point2d& vertex, const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& p3)
{
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    // Zero when two abscissae coincide, so the three must be distinct; their spacing may be
    // unequal. For (1, 3), (2, 4), (3, 1): g = -2, b = 7, a = -2, and the vertex is at x = 7 / 4 =
    // 1.75.
    const double g = (x1 - x3) * (x1 - x2) * (x2 - x3);
    const double b = (x3 * x3 * (y1 - y2) + x2 * x2 * (y3 - y1) + x1 * x1 * (y2 - y3)) / g;
    const double a = (x3 * (y2 - y1) + x2 * (y1 - y3) + x1 * (y3 - y2)) / g;
    vertex.x = -b / (2 * a);
    vertex.y = (x3 * x1 * (x3 - x1) * y2 + x2 * x3 * (x2 - x3) * y1 + x1 * x2 * (x1 - x2) * y3) / g -
               b * b / (4 * a);
}

int OpenCVSubPixelPeak(cv::Point2d& peak, const cv::Mat& match, cv::Point integerPeak)
{
    // Set first, so that the early return below leaves the integer peak in place.
    peak = {static_cast<double>(integerPeak.x), static_cast<double>(integerPeak.y)};
    const float value = match.at<float>(integerPeak.y, integerPeak.x);
    const int right = Neighbour(match, integerPeak, 1, 0, value);
    const int left = Neighbour(match, integerPeak, -1, 0, value);
    const int below = Neighbour(match, integerPeak, 0, 1, value);
    const int above = Neighbour(match, integerPeak, 0, -1, value);
    // One missing neighbour gives up the fit on both axes, not only on its own.
    if (right < 0 || left < 0 || below < 0 || above < 0)
        return 1;
    const int x = integerPeak.x;
    const int y = integerPeak.y;
    // Both fits run before their flags are combined; a short-circuited call would leave y
    // unrefined whenever x was clamped.
    const bool clampedX =
        FitAxis(peak.x, left, match.at<float>(y, left), x, value, right, match.at<float>(y, right));
    const bool clampedY =
        FitAxis(peak.y, above, match.at<float>(above, x), y, value, below, match.at<float>(below, x));
    return clampedX || clampedY ? 1 : 0;
}

int OpenCVMatchTemplate(const cv::Mat& reference, const cv::Mat& current, const MarkerWindowSizes& sizes,
                        const CfPixelF& referencePoint, const CfPixelF& currentPoint, CfPixelF& result)
{
    const int hw = sizes.halfWidth, hh = sizes.halfHeight, sw = sizes.searchX, sh = sizes.searchY;
    const int cx = Whole(currentPoint.x);
    const int cy = Whole(currentPoint.y);
    const cv::Mat templ = TemplateAt(reference, Whole(referencePoint.x), Whole(referencePoint.y), hw, hh);
    // The window is the template size plus the search range on each side. For hw 20, sw 12 and cx
    // 120 the columns are [88, 153), 65 wide, giving 65 - 41 + 1 = 25 positions, or 12 each way.
    return Matched(current, templ, cy - sh - hh, cy + sh + hh + 1, cx - sw - hw, cx + sw + hw + 1, hw, hh,
                   currentPoint, result);
}

int OpenCVMatchTemplateScaled(const cv::Mat& reference, const cv::Mat& current,
                              const MarkerWindowSizes& sizes, const CfPixelF& referencePoint,
                              const CfPixelF& currentPoint, double scaleX, double scaleY, CfPixelF& result)
{
    const int hw = sizes.halfWidth, hh = sizes.halfHeight, sw = sizes.searchX, sh = sizes.searchY;
    const cv::Mat templ = TemplateAt(reference, Whole(referencePoint.x), Whole(referencePoint.y), hw, hh);
    // A template without half sizes has no scale; nor has a stretch that is no number.
    if (templ.empty() || hw == 0 || hh == 0 || !std::isfinite(scaleX) || !std::isfinite(scaleY)) {
        result = {currentPoint.x, currentPoint.y, 0.0};
        return kMarkerWindowLeftImage;
    }
    // The factor is adjusted so that the half size stretches to whole pixels: 20 * 1.12 = 22.4
    // rounds to 22, a factor of 1.1. The floor of 0.1 keeps the factor positive for zero or
    // negative stretches.
    const double fx = std::max(0.1, std::round(hw * scaleX) / hw);
    const double fy = std::max(0.1, std::round(hh * scaleY) / hh);
    cv::Mat scaled;
    // The empty size makes resize derive it from the factors: 41 pixels at 1.1 become 45.
    cv::resize(templ, scaled, cv::Size(), fx, fy, cv::INTER_LINEAR);
    const int cx = Whole(currentPoint.x);
    const int cy = Whole(currentPoint.y);
    // The resized template's centre: cv::resize maps pixel centres, so the
    // centre pixel hw lands at (hw + 0.5) fx - 0.5, not at hw fx.
    return Matched(current, scaled, Whole(cy - hh * fy - sh), Whole(cy + hh * fy + sh + 1),
                   Whole(cx - hw * fx - sw), Whole(cx + hw * fx + sw + 1), (hw + 0.5) * fx - 0.5,
                   (hh + 0.5) * fy - 0.5, currentPoint, result);
}

int OpenCVTrackPoint(const Image& reference, const Image& current, const MarkerWindowSizes& sizes,
                     const CfPixelF& referencePoint, const CfPixelF& currentPoint, CfPixelF& result)
{
    // Colour and 16-bit images are converted whole on each call. To track many points in one image
    // pair, convert once with GreyMatrix and call the matrix function.
    return OpenCVMatchTemplate(GreyMatrix(reference), GreyMatrix(current), sizes, referencePoint,
                               currentPoint, result);
}

int OpenCVTrackPointScaled(const Image& reference, const Image& current, const MarkerWindowSizes& sizes,
                           const CfPixelF& referencePoint, const CfPixelF& currentPoint, double scaleX,
                           double scaleY, CfPixelF& result)
{
    return OpenCVMatchTemplateScaled(GreyMatrix(reference), GreyMatrix(current), sizes, referencePoint,
                                     currentPoint, scaleX, scaleY, result);
}

} // namespace orbisk
