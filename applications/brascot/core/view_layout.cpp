#include "brascot/core/view_layout.h"

#include <algorithm>
#include <cmath>

namespace brascot {

const Rect& ViewRects::ChartRect(int chartNumber) const
{
    if (chartNumber == 2 || chartNumber == 3)
        return chart[chartNumber - 1];
    return chart[0];
}

void ToolbarSizesFor(int screenHeight, int& largeSize, int& smallSize)
{
    const bool tall = screenHeight > 1400;
    largeSize = tall ? 48 : 32;
    smallSize = tall ? 32 : 24;
}

double ReviewZoomFor(const Rect& imageRect, int cameraWidth, int cameraHeight)
{
    if (cameraWidth <= 0 || cameraHeight <= 0)
        return 1.0;
    const double byHeight = std::ceil(100.0 * imageRect.Height() / cameraHeight) / 100.0;
    const double byWidth = std::ceil(100.0 * imageRect.Width() / cameraWidth) / 100.0;
    return std::clamp(std::min(byHeight, byWidth), 0.25, 1.0);
}

namespace {

// What both layouts derive from the metrics.
struct LayoutBasis
{
    double s = 1;  // the screen's scale
    int t = 0;     // a third of the area's height: a chart row
    double a = 1;  // width / height of the picture of the cameras side by side
    double a1 = 1; // of camera 1
    double a2 = 1; // of the second camera
    int P = 0;     // the review browser's column
    int R = 0;     // the chart column's least width
    int W = 0;
};

LayoutBasis BasisOf(const LayoutMetrics& m)
{
    LayoutBasis b;
    b.s = static_cast<float>(m.dpi) / 96.0f;
    b.W = m.mainClient.Width();
    b.t = m.mainClient.Height() / 3;
    b.a1 = static_cast<double>(m.camera1Width) / m.camera1Height;
    b.a2 = static_cast<double>(m.camera2Width) / m.camera2Height;
    // Two camera images side by side make one wider picture.
    b.a = m.twoCameraLayout ? 1.0 / (1.0 / b.a2 + 1.0 / b.a1) : b.a1;
    double k = m.dpi >= 120 ? 1.35 : 1.0;
    if (m.dpi / 96.0 > 1.2)
        k = m.dpi / 96.0 * 1.08;
    b.P = static_cast<int>(k * 260);
    b.R = static_cast<int>(b.s * 330);
    if (b.a > 1.5 && b.s > 1.5)
        b.R = static_cast<int>(b.s * 450);
    return b;
}

// The panel of that height: how it sets out its parts, and its column.
int PlacePanel(ViewRects& r, const LayoutMetrics& m, const LayoutBasis& b, int panelHeight)
{
    int L = b.P;
    if (m.dpi >= 120)
        L += 20;
    if (b.a < 1.15)
        L += 150; // narrow images leave room for a wider panel column
    // A panel too short for its parts stacked sets them side by side.
    r.panelArrangement = ArrangePanel(panelHeight, m.panelCompactHeight);
    return std::max(L, r.panelArrangement.leastColumnWidth);
}

// The live videos from (left, top), one under the other, `width` wide.
void PlaceVideos(ViewRects& r, const LayoutBasis& b, int left, int top, int width)
{
    r.video1 = {left, top, left + width, static_cast<int>(top + width / b.a1)};
    r.video2 = {left, r.video1.bottom, left + width, static_cast<int>(r.video1.bottom + width / b.a2)};
}

} // namespace

ViewRects ComputeViewLayout(const LayoutMetrics& m)
{
    ViewRects r;
    ToolbarSizesFor(m.screenHeight, r.largeToolbarSize, r.smallToolbarSize);
    const LayoutBasis b = BasisOf(m);
    const int t = b.t;
    const int W = b.W;
    const int L = PlacePanel(r, m, b, 2 * t);
    const int X = std::max(L, std::min(W - b.R, static_cast<int>(2 * t * b.a + L)));

    r.panel = {0, t, L, 3 * t};
    r.stage = {0, 0, X, t};
    r.chart[0] = {X, 0, W, t};
    r.chart[1] = {X, t, W, 2 * t};
    r.chart[2] = {X, 2 * t, W, 3 * t};
    PlaceVideos(r, b, L, t, X - L);
    const int browserWidth = BrowserInTwoColumns(3 * t) ? 2 * b.P : b.P;
    r.browser = {0, 0, browserWidth, 3 * t};
    r.image = {browserWidth, 0, W, 3 * t};
    r.videoHeight = 2 * t;
    return r;
}

ViewRects ComputeStagelessLayout(const LayoutMetrics& m)
{
    ViewRects r = ComputeViewLayout(m);
    const LayoutBasis b = BasisOf(m);
    const int t = b.t;
    const int W = b.W;
    const int H = 3 * t;
    const int L = PlacePanel(r, m, b, H);
    r.stage = {};
    r.panel = {0, 0, L, H};
    r.videoHeight = H;
    const int fullHeightX = static_cast<int>(L + H * b.a);
    if (fullHeightX <= W - b.R) {
        for (int row = 0; row < 3; ++row)
            r.chart[row] = {fullHeightX, row * t, W, (row + 1) * t};
        PlaceVideos(r, b, L, 0, fullHeightX - L);
        return r;
    }
    // Two chart rows high at most, as wide as the chart column leaves; as
    // many charts beside it as stay readable there, the others side by side
    // under both.
    const int room = std::max(0, W - b.R - L);
    const int videoHeight = std::min(2 * t, static_cast<int>(room / b.a));
    if (const int beside = std::min(2, videoHeight / kLeastChartHeight); beside > 0) {
        const int X = static_cast<int>(L + videoHeight * b.a);
        for (int i = 0; i < beside; ++i)
            r.chart[i] = {X, i * videoHeight / beside, W, (i + 1) * videoHeight / beside};
        const int below = 3 - beside;
        for (int i = 0; i < below; ++i)
            r.chart[beside + i] = {L + i * (W - L) / below, videoHeight, L + (i + 1) * (W - L) / below, H};
        PlaceVideos(r, b, L, 0, X - L);
        return r;
    }
    for (int row = 0; row < 3; ++row)
        r.chart[row] = {L + room, row * t, W, (row + 1) * t};
    PlaceVideos(r, b, L, 0, room);
    return r;
}

AreaSize LeastViewArea(int dpi)
{
    LayoutMetrics metrics;
    metrics.dpi = dpi;
    const LayoutBasis b = BasisOf(metrics);
    ViewRects r;
    return {PlacePanel(r, metrics, b, 0) + kLeastVideoWidth + b.R, 3 * kLeastChartHeight};
}

bool BrowserInTwoColumns(int height)
{
    return height < kOneColumnBrowserHeight;
}

bool StageOnTabs(int height, int stackedHeight)
{
    return stackedHeight > height;
}

} // namespace brascot
