#pragma once

#include "images/image_rect.h"
#include "quenmark/core/overlay_settings.h"
#include "quenmark/core/tracked_points.h"

#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class Image;
}

namespace quenmark {

// Where an image window stands: the image's size, the client area (without
// scroll bars), the two zoom factors and the scroll offset in zoomed pixels.
struct ViewGeometry
{
    int imageWidth = 0;
    int imageHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    double zoomX = 1.0;
    double zoomY = 1.0;
    int scrollX = 0;
    int scrollY = 0;
};

struct ViewPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const ViewPoint&) const = default;
};

struct ZoomedPoint
{
    double x = 0;
    double y = 0;
    bool operator==(const ZoomedPoint&) const = default;
};

// The zoom stays within these factors.
constexpr double kMinimumZoom = 0.05;
constexpr double kMaximumZoom = 20.0;

// The image pixel under a window point (every step truncated toward zero).
ViewPoint WindowToImagePoint(const ViewGeometry& view, int wx, int wy);
// Each corner converted, then clamped into the image (0 to width - 1, 0 to height - 1).
orbisk::ImageRect WindowToImageRect(const ViewGeometry& view, const orbisk::ImageRect& window);

// The zoom at which an image larger than the client area fits it; none when
// the image fits at its present size.
std::optional<double> FitZoom(int imageWidth, int imageHeight, int clientWidth, int clientHeight);
// "50%" for a zoom of 0.5.
std::string ZoomPercentText(double zoom);
// The scroll offset that centres the zoomed image in a window of that size
// (negative where the image is smaller).
ViewPoint CentreScroll(const ViewGeometry& view, int windowWidth, int windowHeight);

struct ZoomChange
{
    double zoomX = 1.0;
    double zoomY = 1.0;
    ViewPoint scroll; // the rectangle's top-left corner at the new zoom
};
// The zoom at which the image rectangle fills the available size; none for a
// rectangle under 2 pixels wide or high. Both factors become the bound when
// either reaches it.
std::optional<ZoomChange> ZoomToRect(const orbisk::ImageRect& rect, int availableWidth, int availableHeight,
                                     double zoomX, double zoomY);

// The client area covered by the zoomed image, within the window's rectangle;
// empty without an image.
orbisk::ImageRect GetDisplayedRect(const ViewGeometry& view, int windowWidth, int windowHeight);

// The two measurement crosshairs, in window pixels divided by the zoom.
struct Measurement
{
    ZoomedPoint a;
    ZoomedPoint b;
};
// 200 pixels apart across the middle of the image, or of the window when the
// zoomed image covers it.
Measurement ResetMeasurement(const ViewGeometry& view, int windowWidth, int windowHeight);
// µm between the crosshairs at `imageScale` pixels per µm.
double MeasuredDistance(const Measurement& measurement, double imageScale);

struct CrosshairHover
{
    bool a = false;
    bool b = false;
    bool operator==(const CrosshairHover&) const = default;
};
// Which crosshair the mouse (window point divided by the zoom, truncated) is
// near while no button is down: the nearer one within 20 / zoomX, else none.
CrosshairHover UpdateCrosshairHover(const Measurement& measurement, ViewPoint pointer, double zoomX,
                                    CrosshairHover hover);
// The circle radius of a crosshair in a window of that area (square pixels):
// it grows by 1 per 500 000.
int CrosshairRadius(double radius, double windowArea);

// The auxiliary image's inset: its size and centre in window pixels.
struct InsetPlacement
{
    int width = -1;
    int height = -1;
    ViewPoint centre;
    bool operator==(const InsetPlacement&) const = default;
};
// A quarter of the client width, at the inset image's aspect. A new size puts
// the inset into the bottom-right corner; an unchanged size keeps a centre the
// user moved. False when nothing changed.
bool LayoutInset(InsetPlacement& inset, int insetImageWidth, int insetImageHeight, int clientWidth,
                 int clientHeight);
// Whether a window point lies within the inset's circle.
bool IsOverInset(const InsetPlacement& inset, int wx, int wy);

// Window rectangles of the scale bar and its label, with the label's text.
struct ScaleBarLayout
{
    orbisk::ImageRect bar;
    orbisk::ImageRect text;
    std::string label;
};
// In the settings' corner of the displayed rectangle (width x height); none
// for a position outside 0-3, or when the bar would end beyond an int.
// `dpiScale` is the window's DPI / 96.
std::optional<ScaleBarLayout> LayoutScaleBar(const overlay::ScaleBarSettings& settings, int displayedWidth,
                                             int displayedHeight, double imageScale, double zoom,
                                             double dpiScale);

// Image positions of grid lines along a side of `size` image pixels: step,
// 2 step, ... below size. None when a step is under one window pixel at that zoom.
std::vector<double> GridLinePositions(double step, int size, double zoom);

// "  (x,y)  value" of the pixel, the value unsigned; empty outside the image.
std::string PixelReadout(const orbisk::Image& image, ViewPoint p);

// Where the strain labels of the control points go, in window pixels at the
// zoom: EX to the right of the points, EY centred above them.
struct ControlPointLabels
{
    ViewPoint exTopLeft;
    ViewPoint eyCentre;
};
// None without points, or when a position or label lies beyond an int.
std::optional<ControlPointLabels> PlaceControlPointLabels(const std::vector<TrackedPoint>& points, int radius,
                                                          int fontSize, double zoomX, double zoomY);
// "EX = 5.0%" (axis 0) or "EY = 5.0%".
std::string StrainLabel(int axis, double percent);

} // namespace quenmark
