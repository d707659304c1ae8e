#include "brascot/core/view_layout.h"

#include "brascot/core/control_panel_layout.h"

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

ViewRects ComputeViewLayout(const LayoutMetrics& m)
{
    ViewRects r;
    const float s = static_cast<float>(m.dpi) / 96.0f;
    ToolbarSizesFor(m.screenHeight, r.largeToolbarSize, r.smallToolbarSize);
    const int chrome =
        r.largeToolbarSize + 2 * (m.dialogFrameHeight + m.menuHeight) + 2 + m.captionButtonHeight;
    const int W = m.mainClient.Width();
    const int H = m.mainClient.Height();
    const double a1 = static_cast<double>(m.camera1Width) / m.camera1Height;
    const double a2 = static_cast<double>(m.camera2Width) / m.camera2Height;
    double k = m.dpi >= 120 ? 1.35 : 1.0;
    if (m.dpi / 96.0 > 1.2)
        k = m.dpi / 96.0 * 1.08;
    const int t = static_cast<int>(std::floor(static_cast<float>(H - chrome) / 3.0f));

    // Two camera images side by side make one wider picture.
    const double a = m.twoCameraLayout ? 1.0 / (1.0 / a2 + 1.0 / a1) : a1;
    const int P = static_cast<int>(k * 260);
    int L = P;
    if (m.dpi >= 120)
        L += 20;
    if (a < 1.15)
        L += 150; // narrow images leave room for a wider panel column
    // A panel too short for its parts stacked sets them side by side.
    L = std::max(L, ArrangePanel(2 * t).leastColumnWidth);
    int R = static_cast<int>(s * 330);
    if (a > 1.5 && s > 1.5)
        R = static_cast<int>(s * 450);
    const int X = std::min(W - R, static_cast<int>(2 * t * a + L));

    r.panel = {0, t, L, 3 * t};
    r.stage = {0, 0, X, t};
    r.chart[0] = {X, 0, W, t};
    r.chart[1] = {X, t, W, 2 * t};
    r.chart[2] = {X, 2 * t, W, 3 * t};
    const int videoTop = t + 9 + r.largeToolbarSize;
    r.video1 = {L + 2, videoTop, X + 2, static_cast<int>(videoTop + (X - L) / a1)};
    r.video2 = {L + 2, r.video1.bottom, X + 2, static_cast<int>(r.video1.bottom + (X - L) / a2)};
    const int browserWidth = BrowserInTwoColumns(3 * t) ? 2 * P : P;
    r.browser = {0, 0, browserWidth, 3 * t};
    r.image = {browserWidth, 0, W, 3 * t};
    r.videoHeight = 2 * t;
    return r;
}

bool BrowserInTwoColumns(int height)
{
    return height < kOneColumnBrowserHeight;
}

bool StageOnTabs(int height, int stackedHeight)
{
    return stackedHeight > height;
}

ViewRects WithoutStageView(const ViewRects& rects)
{
    ViewRects r = rects;
    const int stageHeight = rects.stage.bottom - rects.stage.top;
    r.panel.top = rects.stage.top;
    for (Rect* video : {&r.video1, &r.video2}) {
        video->top -= stageHeight;
        video->bottom -= stageHeight;
    }
    r.stage = {};
    return r;
}

} // namespace brascot
