#pragma once

#include "brascot/core/control_panel_layout.h"
#include "images/image_rect.h"

namespace brascot {

using Rect = orbisk::ImageRect;

// What the layout of a test's windows is computed from: the screen, the area
// the test's windows share in the main window (below its menu and toolbar,
// above its status bar) and the pixel sizes of the two cameras.
struct LayoutMetrics
{
    int screenHeight = 1080;
    int dpi = 96;    // horizontal logical dots per inch
    Rect mainClient; // the test windows' area, from (0, 0)
    int camera1Width = 2448;
    int camera1Height = 2024;
    int camera2Width = 1024;
    int camera2Height = 768;
    bool twoCameraLayout = false;
    // The least height at which the test's panel stays stacked in its base
    // column with smaller parts (CompactPanelHeight).
    int panelCompactHeight = kTallPanelHeight;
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
    PanelArrangement panelArrangement; // how the panel sets out its parts in its rectangle
    int videoHeight = 0;               // handed to the first video window: two thirds of the usable height
    int largeToolbarSize = 32;         // machine toolbar buttons
    int smallToolbarSize = 24;         // review toolbar buttons

    // The chart rectangle of a chart number: 2 and 3 have their own, any other the first.
    const Rect& ChartRect(int chartNumber) const;
};

// The toolbar button sizes of a screen: 48 and 32 above 1400 pixels, else 32 and 24.
void ToolbarSizesFor(int screenHeight, int& largeSize, int& smallSize);

// The zoom of the review image view in the image rectangle: the camera's
// picture fitted by height or width, whichever is smaller, in whole percent
// rounded up, never above 100 % nor below 25 %.
double ReviewZoomFor(const Rect& imageRect, int cameraWidth, int cameraHeight);

// The layout of a test's windows in the area they share: the stage view across
// the top left, the control panel below it beside the live video, a column of
// three charts on the right; the review browser and image view side by side.
// The live videos lie in the same area as the views. A panel too short for its
// parts stacked gets the wider column its short arrangement needs, and so does
// a browser too low for its parts in one column.
ViewRects ComputeViewLayout(const LayoutMetrics& metrics);

// The layout of a test without a stage view (the micro-compression tester):
// its control panel runs the whole height on the left and the live video
// beside it as high as the area, the charts in their column. Where the area is
// too narrow for that, the video is at most two chart rows high with as many
// charts beside it as stay readable there and the others side by side under
// both; where not even one chart beside it could be read, the charts keep
// their column and the video the room beside the panel.
ViewRects ComputeStagelessLayout(const LayoutMetrics& metrics);

// The least height of a live chart whose plot can be read, and the least
// width of the live video beside the panel (with the panel's short column it
// also leaves the stage view above room for its two tabs and their buttons).
constexpr int kLeastChartHeight = 135;
constexpr int kLeastVideoWidth = 90;

// The least area of a test's windows at a screen's dpi: the panel's short
// column, a video and the chart column across, three readable chart rows down.
struct AreaSize
{
    int width = 0;
    int height = 0;
};
AreaSize LeastViewArea(int dpi);

// The least height at which the review browser's tree and groups fit in one
// column (they need about 844 logical pixels); a lower browser sets them in
// two columns, in a column twice as wide.
constexpr int kOneColumnBrowserHeight = 850;
bool BrowserInTwoColumns(int height);

// Whether a stage view of that height shows its list and its groups on two
// tabs (the sequence's buttons beside the tabs): where the groups, wrapped to
// its width, and the first rows of its list need more (`stackedHeight`).
bool StageOnTabs(int height, int stackedHeight);

} // namespace brascot
