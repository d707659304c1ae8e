/*
 * Turns mouse and key events into changes of the referenced overlay record. Hovering with the
 * button up picks a marker or a rectangle handle; while the button is down the pick stays fixed
 * and each event moves it by the distance from m_Last. The same drag spans the corner box, which
 * becomes the line profile's scan box. Releasing the button measures the profile and reports the
 * results.
 */
#include "display/live_interaction.h"

#include "platform/number_text.h"

#include <cmath>
#include <cstdlib>

namespace orbisk {
namespace {

constexpr int32_t kMarkerReach = 20;
constexpr int32_t kMinimumProfileSide = 20;

// The limit itself is outside: with a tolerance of 20, a distance of 19 is near and 20 is not.
bool Near(int32_t a, int32_t b, int32_t tolerance)
{
    return std::abs(a - b) < tolerance;
}

} // namespace

// The product is formed in 64 bits, so a large position times the picture size does not overflow
// before the division. A window without an area returns the position unscaled instead of dividing
// by zero.
CnPixelLoc LiveInteraction::ToImage(int mouseX, int mouseY, int windowWidth, int windowHeight,
                                    uint32_t pictureWidth, uint32_t pictureHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0)
        return {mouseX, mouseY};
    // Signed: a drag that leaves the window to the left or top gives negative
    // positions, not huge ones.
    return {static_cast<int32_t>(int64_t{mouseX} * pictureWidth / windowWidth),
            static_cast<int32_t>(int64_t{mouseY} * pictureHeight / windowHeight)};
}

void LiveInteraction::MoveHighlightedMarkers(int32_t dx, int32_t dy)
{
    if (m_Overlay.m_Marker1Highlighted) {
        m_Overlay.m_Marker1X += dx;
        m_Overlay.m_Marker1Y += dy;
    }
    if (m_Overlay.m_Marker2Highlighted) {
        m_Overlay.m_Marker2X += dx;
        m_Overlay.m_Marker2Y += dy;
    }
}

void LiveInteraction::ArrowKey(int dx, int dy)
{
    if (!m_Enabled)
        return;
    MoveHighlightedMarkers(dx, dy);
    ReportMeasurements();
}

void LiveInteraction::RightButtonDown(CnPixelLoc point)
{
    if (!m_Enabled)
        return;
    m_Overlay.m_BoxCenterX = point.x;
    m_Overlay.m_BoxCenterY = point.y;
}

// Picks nothing itself: what a drag moves was chosen by the last hover. The corner box collapses
// to the pressed point and grows from there.
void LiveInteraction::LeftButtonDown(CnPixelLoc point)
{
    if (!m_Enabled)
        return;
    m_Dragging = true;
    m_Last = point;
    if (m_Overlay.m_ShowCornerBox) {
        m_Overlay.m_CornerX1 = m_Overlay.m_CornerX2 = point.x;
        m_Overlay.m_CornerY1 = m_Overlay.m_CornerY2 = point.y;
    }
}

void LiveInteraction::MouseMove(CnPixelLoc point)
{
    if (!m_Enabled)
        return;
    // Hovering is skipped during a drag; otherwise a fast movement could drop the picked marker or
    // handle or switch to another one.
    if (!m_Dragging) {
        Hover(point);
        return;
    }
    MoveHighlightedMarkers(point.x - m_Last.x, point.y - m_Last.y);
    if (m_Overlay.m_ShowResizeRect)
        m_Overlay.m_ResizeRect.MoveSelectedHandle(point.x - m_Last.x, point.y - m_Last.y);
    // Must follow the moves above, which need the old position to get the step.
    m_Last = point;
    if (m_Overlay.m_ShowCornerBox) {
        m_Overlay.m_CornerX2 = point.x;
        m_Overlay.m_CornerY2 = point.y;
    }
    if (m_Overlay.m_ShowScanLines)
        SetProfileFromCornerBox();
}

void LiveInteraction::Hover(CnPixelLoc point)
{
    DisplayOverlay& o = m_Overlay;
    if (o.m_ShowMarker1 || o.m_ShowMarker2) {
        o.m_Marker1Highlighted =
            Near(point.x, o.m_Marker1X, kMarkerReach) && Near(point.y, o.m_Marker1Y, kMarkerReach);
        o.m_Marker2Highlighted = !o.m_Marker1Highlighted && Near(point.x, o.m_Marker2X, kMarkerReach) &&
                                 Near(point.y, o.m_Marker2Y, kMarkerReach);
    }
    if (!o.m_ShowResizeRect)
        return;
    ResizeRect& rect = o.m_ResizeRect;
    // Cleared first, so a pointer that has left every handle ends with none selected.
    rect.SelectHandle(kNoHandle);
    // A handle size of 20 gives 24, so a handle is picked up to 23 pixels away from its centre.
    const int32_t t = rect.m_HandleSize + 4;
    const bool top = Near(point.y, rect.m_Top, t);
    const bool bottom = Near(point.y, rect.m_Bottom, t);
    const bool middle = Near(point.y, rect.m_CenterY, t);
    // Corners first, then edge centres; the quarter handles are never picked.
    if (Near(point.x, rect.m_Left, t)) {
        if (top)
            rect.SelectHandle(0);
        else if (bottom)
            rect.SelectHandle(3);
        else if (middle)
            rect.SelectHandle(7);
    } else if (Near(point.x, rect.m_Right, t)) {
        if (top)
            rect.SelectHandle(1);
        else if (bottom)
            rect.SelectHandle(2);
        else if (middle)
            rect.SelectHandle(5);
    } else if (Near(point.x, rect.m_CenterX, t)) {
        if (top)
            rect.SelectHandle(4);
        else if (bottom)
            rect.SelectHandle(6);
    }
}

// Applies the last step since the previous MouseMove, so the final position counts even when no
// move event came for it. Measuring comes before reporting, so the report carries the new mean
// width.
void LiveInteraction::LeftButtonUp(CnPixelLoc point)
{
    if (!m_Enabled)
        return;
    m_Dragging = false;
    MoveHighlightedMarkers(point.x - m_Last.x, point.y - m_Last.y);
    if (m_Overlay.m_ShowResizeRect)
        m_Overlay.m_ResizeRect.MoveSelectedHandle(point.x - m_Last.x, point.y - m_Last.y);
    if (m_Overlay.m_ShowCornerBox) {
        m_Overlay.m_CornerX2 = point.x;
        m_Overlay.m_CornerY2 = point.y;
    }
    // A box that is too small skips the measurement, and m_MeanWidth keeps its earlier value.
    if (m_Overlay.m_ShowScanLines && SetProfileFromCornerBox() == 0)
        MeasureProfile();
    ReportMeasurements();
}

// Side lengths are taken as absolute values, so the box may be dragged in any direction. MouseMove
// calls this as well, which keeps the scan box in step with the drag without measuring.
int LiveInteraction::SetProfileFromCornerBox()
{
    const DisplayOverlay& o = m_Overlay;
    if (std::abs(o.m_CornerX2 - o.m_CornerX1) >= kMinimumProfileSide &&
        std::abs(o.m_CornerY2 - o.m_CornerY1) >= kMinimumProfileSide)
        return m_Overlay.m_LineProfile.SetProfileBox(
            o.m_CornerX1, o.m_CornerY1, o.m_CornerX2, o.m_CornerY2,
            static_cast<uint32_t>(std::max(o.m_MaxProfileColumns, 0)));
    m_Overlay.m_LineProfile.Reset();
    return -1;
}

void LiveInteraction::MeasureProfile()
{
    LineProfileOverlay& profile = m_Overlay.m_LineProfile;
    profile.ClearEdgePairs();
    std::vector<EdgePair> pairs;
    // Without an edge finder the pairs stay empty, which gives no widths and a mean of 0.
    if (m_EdgeFinder)
        pairs = m_EdgeFinder(profile.GetSamplePoints(), profile.m_Bottom);
    ImageProfileLineWidths(pairs, 1.0, m_ProfileWidths, m_MeanWidth);
    // The pairs are moved away here, so the widths have to be computed before this line.
    profile.SetEdgePairs(std::move(pairs));
    m_Overlay.m_ShowEdgePairs = true;
}

void LiveInteraction::ReportMeasurements()
{
    if (!m_Reporter || !m_Enabled)
        return;
    const DisplayOverlay& o = m_Overlay;
    if (o.m_ShowMarker1 && o.m_ShowMarker2) {
        const double dx = o.m_Marker1X - o.m_Marker2X;
        const double dy = o.m_Marker1Y - o.m_Marker2Y;
        // Straight-line distance in image pixels: markers at (520, 370) and (500, 200) give the
        // root of 400 + 28900, reported as "171.2".
        m_Reporter(kUiMarkerDistance, FormatC("%.1f", std::sqrt(dx * dx + dy * dy)));
    }
    if (o.m_ShowScanLines)
        m_Reporter(kUiProfileMeanWidth, FormatC("%.1f", m_MeanWidth));
}

} // namespace orbisk
