#pragma once

#include "images/image_rect.h"

namespace brascot {

using Rect = orbisk::ImageRect;

// What the layout of a test's windows is computed from: the screen, the
// window-frame metrics of the platform's style, the main window's client area
// and the pixel sizes of the two cameras.
struct LayoutMetrics
{
    int screenHeight = 1080;
    int dpi = 96;              // horizontal logical dots per inch
    int dialogFrameHeight = 3; // vertical frame of a dialog
    int menuHeight = 19;       // height of a menu bar
    int captionButtonHeight = 22;
    Rect mainClient; // the main window's client area
    int camera1Width = 2448;
    int camera1Height = 2024;
    int camera2Width = 1024;
    int camera2Height = 768;
    bool twoCameraLayout = false;
};

// Where each window of a test goes (left, top, right, bottom), and the toolbar
// button sizes that go with the screen.
struct ViewRects
{
    Rect panel;
    Rect chart[3];
    Rect stage;
    Rect video1;
    Rect browser;
    Rect image;
    Rect video2;
    int videoHeight = 0;       // handed to the first video window: two thirds of the usable height
    int largeToolbarSize = 32; // machine toolbar buttons
    int smallToolbarSize = 24; // review toolbar buttons

    // The chart rectangle of a chart number: 2 and 3 have their own, any other the first.
    const Rect& ChartRect(int chartNumber) const;
};

// The toolbar button sizes of a screen: 48 and 32 above 1400 pixels, else 32 and 24.
void ToolbarSizesFor(int screenHeight, int& largeSize, int& smallSize);

// The zoom of the review image view in the image rectangle: the camera's
// picture fitted by height or width, whichever is smaller, in whole percent
// rounded up, never above 100 % nor below 25 %.
double ReviewZoomFor(const Rect& imageRect, int cameraWidth, int cameraHeight);

// The fixed layout of a test's windows: the stage view across the top left, the
// control panel below it beside the live video, a column of three charts on the
// right; the review browser and image view side by side. A panel too short for
// its parts stacked gets the wider column its short arrangement needs, and so
// does a browser too low for its parts in one column.
ViewRects ComputeViewLayout(const LayoutMetrics& metrics);

// The least height at which the review browser's tree and groups fit in one
// column (they need about 844 logical pixels); a lower browser sets them in
// two columns, in a column twice as wide.
constexpr int kOneColumnBrowserHeight = 850;
bool BrowserInTwoColumns(int height);

// Whether a stage view of that height shows its list and its groups on two
// tabs (the sequence's buttons beside the tabs): where the groups, wrapped to
// its width, and the first rows of its list need more (`stackedHeight`).
bool StageOnTabs(int height, int stackedHeight);

// The layout of a test without a stage view (the micro-compression tester):
// its control panel and live videos take the stage's place, the panel
// running from the top and the videos moved up by the stage's height, so that
// no empty area is left where the stage view would be.
ViewRects WithoutStageView(const ViewRects& rects);

} // namespace brascot
