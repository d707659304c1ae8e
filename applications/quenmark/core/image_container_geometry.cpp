/*
 * Does the arithmetic of an image window: zoom and scroll, crosshairs, the inset, the scale bar,
 * grid lines and label positions. The functions work on plain values and keep nothing between
 * calls; the caller stores the hover state and the inset placement and passes them in again.
 * Results that may not exist come back as empty optionals, lists or strings. Most conversions to
 * int truncate, and the order of those truncations is part of the result, so regrouping a formula
 * can move things by a pixel.
 */
#include "quenmark/core/image_container_geometry.h"

#include "images/image.h"
#include "platform/checked_integer.h"
#include "platform/number_text.h"
#include "quenmark/core/image_helpers.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quenmark {

namespace {

int ToImage(int scroll, int window, double zoom)
{
    // The window part is truncated before the scroll part is added. Scroll 101 and window 31 at
    // zoom 2 give 50.5 + 15, so 65, while (101 + 31) / 2 would give 66.
    return static_cast<int>(scroll / zoom + static_cast<int>(window / zoom));
}

} // namespace

ViewPoint WindowToImagePoint(const ViewGeometry& view, int wx, int wy)
{
    return {ToImage(view.scrollX, wx, view.zoomX), ToImage(view.scrollY, wy, view.zoomY)};
}

orbisk::ImageRect WindowToImageRect(const ViewGeometry& view, const orbisk::ImageRect& window)
{
    const ViewPoint topLeft = WindowToImagePoint(view, window.left, window.top);
    const ViewPoint bottomRight = WindowToImagePoint(view, window.right, window.bottom);
    // The lower bound of 0 keeps std::clamp valid for an image without pixels, as its upper limit
    // must not be below its lower one; all corners then become 0.
    const int lastX = std::max(0, view.imageWidth - 1);
    const int lastY = std::max(0, view.imageHeight - 1);
    return {std::clamp(topLeft.x, 0, lastX), std::clamp(topLeft.y, 0, lastY),
            std::clamp(bottomRight.x, 0, lastX), std::clamp(bottomRight.y, 0, lastY)};
}

std::optional<double> FitZoom(int imageWidth, int imageHeight, int clientWidth, int clientHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return std::nullopt;
    if (imageWidth <= clientWidth && imageHeight <= clientHeight)
        return std::nullopt;
    // The smaller ratio makes both sides fit: 2000 x 1000 in 1000 x 800 has the ratios 0.5 and
    // 0.8, and at 0.8 the width would still be 1600.
    return std::min(static_cast<double>(clientWidth) / imageWidth,
                    static_cast<double>(clientHeight) / imageHeight);
}

std::string ZoomPercentText(double zoom)
{
    return FormatDouble("%.0f%%", 100 * zoom);
}

ViewPoint CentreScroll(const ViewGeometry& view, int windowWidth, int windowHeight)
{
    return {static_cast<int>((view.imageWidth * view.zoomX - windowWidth) * 0.5),
            static_cast<int>((view.imageHeight * view.zoomY - windowHeight) * 0.5)};
}

std::optional<ZoomChange> ZoomToRect(const orbisk::ImageRect& rect, int availableWidth, int availableHeight,
                                     double zoomX, double zoomY)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width < 2 || height < 2)
        return std::nullopt;
    // The side with less room decides: a 200 x 200 rectangle with 800 x 600 available has the
    // ratios 4 and 3, so the present zooms are multiplied by 3.
    const double factor =
        std::min(static_cast<double>(availableWidth) / width, static_cast<double>(availableHeight) / height);
    ZoomChange change{zoomX * factor, zoomY * factor, {}};
    // Written as a negation so that a NaN zoom also ends at the maximum. Reaching a bound sets
    // both factors to it, so zooms that differed become equal there.
    if (!(change.zoomX < kMaximumZoom && change.zoomY < kMaximumZoom))
        change.zoomX = change.zoomY = kMaximumZoom;
    else if (change.zoomX < kMinimumZoom || change.zoomY < kMinimumZoom)
        change.zoomX = change.zoomY = kMinimumZoom;
    // Must follow the limiting above, as the offset belongs to the zoom finally used: left 10 at
    // the maximum of 20 scrolls to 200.
    change.scroll = {static_cast<int>(rect.left * change.zoomX), static_cast<int>(rect.top * change.zoomY)};
    return change;
}

orbisk::ImageRect GetDisplayedRect(const ViewGeometry& view, int windowWidth, int windowHeight)
{
    if (view.imageWidth <= 0 || view.imageHeight <= 0)
        return {};
    const double zoomedWidth = view.imageWidth * view.zoomX;
    const double zoomedHeight = view.imageHeight * view.zoomY;
    return {0, 0, windowWidth > zoomedWidth ? static_cast<int>(zoomedWidth) : windowWidth,
            windowHeight > zoomedHeight ? static_cast<int>(zoomedHeight) : windowHeight};
}

Measurement ResetMeasurement(const ViewGeometry& view, int windowWidth, int windowHeight)
{
    // One side smaller than the window is enough to place the crosshairs by the image; they are
    // then 200 units apart whatever the zoom.
    if (view.imageWidth * view.zoomX < windowWidth || view.imageHeight * view.zoomY < windowHeight) {
        const double x = view.imageWidth / 2;
        const double y = view.imageHeight / 2;
        return {{x - 100, y}, {x + 100, y}};
    }
    // Here the 200 are window pixels, so the stored distance shrinks with the zoom: a window 1000
    // wide at zoom 2 gives (500 - 100) / 2 = 200 and (500 + 100) / 2 = 300.
    const int x = windowWidth / 2;
    const double y = (windowHeight / 2) / view.zoomY;
    return {{(x - 100) / view.zoomX, y}, {(x + 100) / view.zoomX, y}};
}

double MeasuredDistance(const Measurement& measurement, double imageScale)
{
    return PointDistance(measurement.a.x, measurement.a.y, measurement.b.x, measurement.b.y) / imageScale;
}

CrosshairHover UpdateCrosshairHover(const Measurement& measurement, ViewPoint pointer, double zoomX,
                                    CrosshairHover hover)
{
    const double distanceA = PointDistance(measurement.a.x, measurement.a.y, pointer.x, pointer.y);
    const double distanceB = PointDistance(measurement.b.x, measurement.b.y, pointer.x, pointer.y);
    // Distances here are already divided by the zoom, so dividing the limit too keeps the reach at
    // 20 window pixels along x.
    const double limit = 20 / zoomX;
    if (distanceB > distanceA) {
        if (distanceA < limit)
            return {true, false};
        // Out of reach, only the nearer crosshair loses its mark; a mark on the farther one stays
        // until the pointer is nearer to that one. At equal distances B counts as the nearer.
        return hover.a ? CrosshairHover{} : hover;
    }
    if (distanceB < limit)
        return {false, true};
    return hover.b ? CrosshairHover{} : hover;
}

int CrosshairRadius(double radius, double windowArea)
{
    return static_cast<int>(std::lround(2e-6 * windowArea + radius));
}

bool LayoutInset(InsetPlacement& inset, int insetImageWidth, int insetImageHeight, int clientWidth,
                 int clientHeight)
{
    if (insetImageWidth <= 0 || insetImageHeight <= 0)
        return false;
    const int width = static_cast<int>(clientWidth * 0.25);
    const int height =
        static_cast<int>(static_cast<double>(insetImageHeight) / insetImageWidth * clientWidth * 0.25);
    // The size follows from the client width and the inset image's aspect alone, so a change of
    // client height doesn't move the inset. The initial -1 x -1 matches no computed size for a
    // client width of 0 or more, so the first layout places it.
    if (width == inset.width && height == inset.height)
        return false;
    inset = {width, height, {clientWidth - width / 2, clientHeight - height / 2}};
    return true;
}

bool IsOverInset(const InsetPlacement& inset, int wx, int wy)
{
    // The radius is half the inset's diagonal plus a margin of 5, so the circle also covers the
    // corners: 200 x 150 gives 250 / 2 + 5 = 130.
    return std::hypot(inset.width, inset.height) / 2 + 5 >
           std::hypot(wx - inset.centre.x, wy - inset.centre.y);
}

std::optional<ScaleBarLayout> LayoutScaleBar(const overlay::ScaleBarSettings& settings, int displayedWidth,
                                             int displayedHeight, double imageScale, double zoom,
                                             double dpiScale)
{
    const double w = displayedWidth;
    const double h = displayedHeight;
    ViewPoint anchor;
    switch (settings.position) {
    case overlay::ScaleBarSettings::kBottomRight:
        anchor = {static_cast<int>(w * 0.95), static_cast<int>(h * 0.9)};
        break;
    case overlay::ScaleBarSettings::kBottomLeft:
        anchor = {static_cast<int>(w * 0.05), static_cast<int>(h * 0.9)};
        break;
    case overlay::ScaleBarSettings::kTopLeft:
        anchor = {static_cast<int>(w * 0.05), static_cast<int>(h * 0.05)};
        break;
    case overlay::ScaleBarSettings::kTopRight:
        anchor = {static_cast<int>(w * 0.95), static_cast<int>(h * 0.05)};
        break;
    default:
        return std::nullopt;
    }
    ScaleBarLayout layout;
    const std::string digits = orbisk::FormatInt(settings.length);
    layout.label = digits + " \u00B5m";
    // The 3 stands for the space, the µ and the m. The label's own size would count bytes, and µ
    // takes two in UTF-8.
    const double characters = static_cast<double>(digits.size() + 3);
    const double length = settings.length * imageScale * zoom;
    const bool rightAligned = settings.position == overlay::ScaleBarSettings::kBottomRight ||
                              settings.position == overlay::ScaleBarSettings::kTopRight;
    // An image scale (from the scale log) that takes the bar's far end beyond
    // what a window coordinate holds draws no bar.
    const std::optional<int> barEnd =
        orbisk::CheckedInteger<int>(rightAligned ? anchor.x - length : anchor.x + length);
    // Only the far end depends on the image scale; the anchor comes from the displayed size and is
    // already an int.
    if (!barEnd)
        return std::nullopt;
    if (rightAligned) {
        layout.bar.left = *barEnd;
        layout.bar.right = anchor.x;
        layout.text.left = static_cast<int>(anchor.x - 11 * characters);
        layout.text.right = static_cast<int>(anchor.x * dpiScale);
    } else {
        layout.bar.left = anchor.x;
        layout.bar.right = *barEnd;
        layout.text.left = anchor.x;
        layout.text.right = static_cast<int>((anchor.x + 11 * characters) * dpiScale);
    }
    layout.bar.top = anchor.y;
    layout.bar.bottom = anchor.y + settings.barWidth;
    // The label's rectangle is measured from the bar's top edge, 25 up and 10 down at a DPI scale
    // of 1: a bar at 450 has its text from 425 to 460.
    layout.text.top = static_cast<int>(anchor.y - 25 * dpiScale);
    layout.text.bottom = static_cast<int>(anchor.y + 10 * dpiScale);
    return layout;
}

std::vector<double> GridLinePositions(double step, int size, double zoom)
{
    std::vector<double> positions;
    // A step under one window pixel would fill the window (or never end).
    if (!(step * zoom >= 1.0) || !std::isfinite(step))
        return positions;
    // Accumulated in single precision, as the lines have always been placed.
    const float increment = static_cast<float>(step);
    // Starts one step in and stops before the size, so neither edge of the image gets a line: step
    // 50 in 200 pixels ends at 150.
    for (float position = increment; position < size; position += increment)
        positions.push_back(position);
    return positions;
}

std::string PixelReadout(const orbisk::Image& image, ViewPoint p)
{
    // Positions count from 0, so x equal to the width is already outside.
    if (p.x < 0 || p.y < 0 || static_cast<uint32_t>(p.x) >= image.m_Width ||
        static_cast<uint32_t>(p.y) >= image.m_Height)
        return {};
    return "  (" + orbisk::FormatInt(p.x) + "," + orbisk::FormatInt(p.y) + ")  " +
           orbisk::FormatInt(image.GetValue(p.x, p.y));
}

std::optional<ControlPointLabels> PlaceControlPointLabels(const std::vector<TrackedPoint>& points, int radius,
                                                          int fontSize, double zoomX, double zoomY)
{
    if (points.empty())
        return std::nullopt;
    // Whole pixels at every step, as the labels have always been placed; the
    // sums are 64-bit, so many points far out still have their mean. Tracked
    // positions that no int holds place no labels.
    std::optional<int> maxX = 0;
    // The starting values take part in the result: the rightmost x is never below 0 and the
    // topmost y never above 99999.
    std::optional<int> minY = 99999;
    std::optional<int64_t> sumX = 0;
    std::optional<int64_t> sumY = 0;
    for (const TrackedPoint& point : points) {
        // std::max and std::min keep their first argument when the second is NaN, so a NaN
        // position gets past these two lines and is refused by the sums.
        maxX = orbisk::CheckedInteger<int>(std::max<double>(*maxX, point.x));
        minY = orbisk::CheckedInteger<int>(std::min<double>(*minY, point.y));
        sumX = orbisk::CheckedInteger<int64_t>(static_cast<double>(*sumX) + point.x);
        sumY = orbisk::CheckedInteger<int64_t>(static_cast<double>(*sumY) + point.y);
        // Has to be tested in each round, because the next one dereferences all four.
        if (!maxX || !minY || !sumX || !sumY)
            return std::nullopt;
    }
    const auto count = static_cast<int64_t>(points.size());
    // Integer division drops the fraction of the mean before the zoom is applied: a sum of 301
    // over 2 points gives 150.
    const auto meanX = static_cast<double>(*sumX / count);
    const auto meanY = static_cast<double>(*sumY / count);
    // The added 0.5 rounds a position that isn't negative to the nearest pixel when the fraction
    // is cut.
    const auto zoomed = [](double zoom, double at) { return orbisk::CheckedInteger<int>(zoom * at + 0.5); };
    // The 2.0 makes this sum a double, so a position near the int limit can't overflow before the
    // check.
    const std::optional<int> exX = zoomed(zoomX, *maxX + 2.0 * radius);
    const std::optional<int> exY = zoomed(zoomY, meanY - fontSize);
    const std::optional<int> eyX = zoomed(zoomX, meanX);
    // Leaves room for the circle and the text above the topmost point: y 50 with radius 10 and
    // font size 12 gives 50 - 44 = 6.
    const std::optional<int> eyY = zoomed(zoomY, *minY - 2.0 * (radius + fontSize));
    if (!exX || !exY || !eyX || !eyY)
        return std::nullopt;
    return ControlPointLabels{{*exX, *exY}, {*eyX, *eyY}};
}

std::string StrainLabel(int axis, double percent)
{
    return FormatDouble(axis == 0 ? "EX = %.1f%%" : "EY = %.1f%%", percent);
}

} // namespace quenmark
