#pragma once

#include "quenmark/core/edge_tracking_page_rules.h"
#include "quenmark/core/layout_preferences.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbisk {
class Collection;
}
namespace review {
struct ImageRecord;
}

// The rules of the Image tab apart from its widgets: how the two image
// windows are arranged, the zoom steps, the playback rate and what a layout
// record changes.
namespace quenmark {

// The arrangements of the primary and auxiliary image windows.
enum ImageLayoutCode
{
    kSideBySide = 0,
    kTopAndBottom = 1,
    kPictureInPicture = 2,
    kPrimaryOnly = 3,
    kAuxiliaryOnly = 4,
};
constexpr int kImageLayoutCount = 5;

// What an arrangement shows: which windows, whether the primary draws the
// auxiliary image as an inset, and whether the overlay and feature-tracking
// controls (which work on the primary window) are enabled.
struct ImageLayoutState
{
    bool primaryShown = true;
    bool auxiliaryShown = false;
    bool inset = false;
    bool controlsEnabled = true;
    bool operator==(const ImageLayoutState&) const = default;
};

// None for a code that is no arrangement.
std::optional<ImageLayoutState> ImageLayoutStateOf(int code);

// Where the two windows go in an image area of that size: side by side and
// top and bottom share it equally with a gap of kImageWindowGap pixels; a
// window that is hidden gets an empty rectangle.
constexpr int kImageWindowGap = 2;
struct ImageWindowRects
{
    PageRect primary;
    PageRect auxiliary;
    bool operator==(const ImageWindowRects&) const = default;
};
ImageWindowRects ArrangeImageWindows(int code, int width, int height);

// ---- zoom ----------------------------------------------------------------------
// Zoom In adds 0.25 while the factor is below 20; Zoom Out halves a factor below
// 0.3, else takes 0.25 off, while it is above 0.05 (in single precision). None at the limit.
std::optional<double> ZoomedIn(double zoom);
std::optional<double> ZoomedOut(double zoom);
// A percentage typed into the zoom box ("250", "250%", surrounding blanks
// allowed): the factor, only from 0.05 to 6.75; none for anything else.
std::optional<double> TypedZoom(std::string_view text);
// The text the box shows after a typed value was taken: a '%' is appended when missing.
std::string TypedZoomText(std::string_view text);
// The entries of the zoom list and the factor of one ("200%" gives 2.0).
const std::vector<std::string>& ZoomListEntries();
double ListedZoom(std::string_view entry);
constexpr const char* kInvalidScaleMessage = "Invalid Scale Number";

// ---- playback ------------------------------------------------------------------
// Frames per second: a rate of 0 has no period and a rate below it none at all,
// so the rate stays within 1 to 100.
constexpr unsigned kMinImagePlayRate = 1;
constexpr unsigned kMaxImagePlayRate = 100;
constexpr unsigned kDefaultImagePlayRate = 10;
unsigned BoundedImagePlayRate(long long rate);

// ---- columns -------------------------------------------------------------------
// The least widths of the tab's columns that a person works in side by side:
// the commands, the tree with its playback controls laid out wide or packed
// into more rows, and the images with their tools over them; and the gap
// between columns.
struct ImageColumnWidths
{
    int commands = 0;
    int browser = 0;
    int compactBrowser = 0;
    int images = 0;
    int spacing = 0;
};
struct ImageColumnArrangement
{
    bool compactPlayback = false;
    // The commands and the images' tools in the row; otherwise they follow
    // the images, as the columns that wrap below them do.
    bool toolsBeside = true;
    bool operator==(const ImageColumnArrangement&) const = default;
};
// How the columns go in `width`: as wide as they are while the commands, the
// tree and the images fit across; where they do not, the playback packs its
// controls, and then the commands and the tools leave the row, so the images
// stay beside the tree.
ImageColumnArrangement ArrangeImageColumns(const ImageColumnWidths& least, int width);

// ---- layout record and image times ---------------------------------------------
// A record that sets no graph count was not read from a file: it changes nothing.
bool LayoutRecordApplies(const LayoutPreferences& layout);
// An image's time in the unit of the data's time channel (0 ms, 1 s); -1 for any other unit.
double ImageTimeInDataUnits(const review::ImageRecord& image, int timeUnit);
// A test taken with a web camera (its first camera's type is "WebCam") has no tracking.
bool TakenByWebCamera(const orbisk::Collection* collection);

// Why Export has no tracked points to list: no tracking set chosen (`setName`
// empty or "_None_"), or the chosen set holds none on the image shown.
std::string NoPointsToExportMessage(const std::string& setName, const std::string& imageName);

} // namespace quenmark
