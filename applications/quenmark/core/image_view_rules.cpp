/*
 * Works out the decisions of an image page as plain functions: which windows an arrangement shows
 * and where they lie, the next zoom factor, a typed percentage, a bounded play rate and which
 * columns fit a width. Nothing is kept between calls apart from the fixed zoom list, so they can
 * be called in any order. Input that cannot be used comes back as an empty optional or a fallback
 * value, for the caller to act on.
 */
#include "quenmark/core/image_view_rules.h"

#include "cameras/camera.h"
#include "collections/collection.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/image_container_geometry.h"
#include "review/image_record.h"

#include <algorithm>
#include <charconv>

namespace quenmark {

namespace {

constexpr double kZoomStep = 0.25;
constexpr double kHalvingBelow = 0.3;
constexpr double kSmallestTypedZoom = 0.05;
constexpr double kLargestTypedZoom = 6.75;
// The lower limit is the single-precision 0.05 (slightly above the double).
constexpr double kSmallestZoom = static_cast<double>(0.05f);

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<ImageLayoutState> ImageLayoutStateOf(int code)
{
    switch (code) {
    case kSideBySide:
    case kTopAndBottom:
        return ImageLayoutState{true, true, false, true};
    case kPictureInPicture:
        return ImageLayoutState{true, false, true, true};
    case kPrimaryOnly:
        return ImageLayoutState{true, false, false, true};
    case kAuxiliaryOnly:
        return ImageLayoutState{false, true, false, false};
    default:
        return std::nullopt;
    }
}

ImageWindowRects ArrangeImageWindows(int code, int width, int height)
{
    const PageRect whole{0, 0, width, height};
    switch (code) {
    case kSideBySide: {
        // The max matters for an area with no width: (0 - 2) / 2 would give -1.
        const int half = std::max(0, (width - kImageWindowGap) / 2);
        return {{0, 0, half, height}, {half + kImageWindowGap, 0, half, height}};
    }
    case kTopAndBottom: {
        const int half = std::max(0, (height - kImageWindowGap) / 2);
        return {{0, 0, width, half}, {0, half + kImageWindowGap, width, half}};
    }
    case kPictureInPicture:
    case kPrimaryOnly:
        return {whole, {}};
    case kAuxiliaryOnly:
        return {{}, whole};
    default:
        return {whole, {}};
    }
}

std::optional<double> ZoomedIn(double zoom)
{
    // Written as a negation so that NaN is refused too. The factor is tested before the step, so
    // 19.9 still gives 20.15.
    if (!(zoom < kMaximumZoom))
        return std::nullopt;
    return zoom + kZoomStep;
}

std::optional<double> ZoomedOut(double zoom)
{
    if (!(zoom > kSmallestZoom))
        return std::nullopt;
    // Halving keeps a small factor above zero: 0.25 gives 0.125, where taking 0.25 off would leave
    // 0.
    return zoom < kHalvingBelow ? zoom / 2 : zoom - kZoomStep;
}

std::optional<double> TypedZoom(std::string_view text)
{
    std::string_view number = Trimmed(text);
    // Trimmed a second time to drop blanks before the sign: "250 %" leaves "250".
    if (!number.empty() && number.back() == '%')
        number = Trimmed(number.substr(0, number.size() - 1));
    double percent = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), percent);
    // from_chars stops at the first character it cannot use, so without the test on the end
    // "12abc" would count as 12.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    const double zoom = percent / 100;
    // from_chars also reads "nan" and "inf"; the negated range test refuses both.
    if (!(zoom >= kSmallestTypedZoom && zoom <= kLargestTypedZoom))
        return std::nullopt;
    return zoom;
}

std::string TypedZoomText(std::string_view text)
{
    std::string shown(text);
    if (shown.find('%') == std::string::npos)
        shown += '%';
    return shown;
}

const std::vector<std::string>& ZoomListEntries()
{
    static const std::vector<std::string> entries{"50%", "100%", "200%", "400%"};
    return entries;
}

double ListedZoom(std::string_view entry)
{
    // The list's own entries: their leading number is the percentage.
    double percent = 0;
    // Reading stops at the '%'; an entry with no leading number leaves 0.
    std::from_chars(entry.data(), entry.data() + entry.size(), percent);
    return percent / 100;
}

unsigned BoundedImagePlayRate(long long rate)
{
    // Bounded before the cast: -1 made unsigned first would be huge and end at the maximum instead
    // of at 1.
    return static_cast<unsigned>(std::clamp<long long>(rate, kMinImagePlayRate, kMaxImagePlayRate));
}

ImageColumnArrangement ArrangeImageColumns(const ImageColumnWidths& least, int width)
{
    const int across = least.images + least.spacing;
    // The needs are tried from the widest down, so the first that fits keeps the most in the row.
    // An exact fit counts.
    if (least.commands + least.spacing + least.browser + across <= width)
        return {.compactPlayback = false, .toolsBeside = true};
    if (least.commands + least.spacing + least.compactBrowser + across <= width)
        return {.compactPlayback = true, .toolsBeside = true};
    return {.compactPlayback = true, .toolsBeside = false};
}

bool LayoutRecordApplies(const LayoutPreferences& layout)
{
    return layout.graphCount != LayoutPreferences::kGraphCountNotSet;
}

double ImageTimeInDataUnits(const review::ImageRecord& image, int timeUnit)
{
    if (timeUnit == UnitMilliseconds)
        return static_cast<double>(image.timeMs);
    if (timeUnit == UnitSeconds)
        return image.time;
    return -1;
}

std::string NoPointsToExportMessage(const std::string& setName, const std::string& imageName)
{
    if (setName.empty() || setName == "_None_")
        return "Error: No points to export. Please create or select a tracking set.";
    return "Error: No points to export: the tracking set \"" + setName +
           "\" has no tracked points on the image " +
           (imageName.empty() ? std::string("shown") : "\"" + imageName + "\"") + ".";
}

bool TakenByWebCamera(const orbisk::Collection* collection)
{
    if (!collection || collection->m_Cameras.empty())
        return false;
    // The first entry of the map decides alone; a null camera there counts as no web camera.
    const orbisk::Camera* camera = collection->m_Cameras.begin()->second.get();
    return camera && camera->GetTypeName() == "WebCam";
}

} // namespace quenmark
