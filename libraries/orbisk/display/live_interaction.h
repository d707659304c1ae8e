#pragma once

#include "display/display_overlay.h"
#include "images/pixel_location.h"
#include "platform/ui_callback.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {

// The mouse and key interaction on a live picture: markers that follow the
// mouse and the arrow keys, the dragged box and its line profile, the box
// placed by a right click and the selection rectangle's handles. Works on the
// overlay record in image pixels; the window converts mouse positions and holds
// the overlay's lock around each call.
class LiveInteraction
{
public:
    using Reporter = std::function<void(int code, const std::string& text)>;
    // Edge pairs of the newest frame in the given sample columns, down to `bottom`.
    using EdgeFinder =
        std::function<std::vector<EdgePair>(const std::vector<CnPixelLoc>& samplePoints, int32_t bottom)>;

    explicit LiveInteraction(DisplayOverlay& overlay) : m_Overlay(overlay) {}

    // Mouse overlays on ("WithMouseOverlays" / "WithSelectionRect"); off, nothing reacts.
    bool m_Enabled = false;
    void SetReporter(Reporter reporter) { m_Reporter = std::move(reporter); }
    void SetEdgeFinder(EdgeFinder finder) { m_EdgeFinder = std::move(finder); }

    // A window position in image pixels for a window of the given size showing a picture of the given size.
    static CnPixelLoc ToImage(int mouseX, int mouseY, int windowWidth, int windowHeight,
                              uint32_t pictureWidth, uint32_t pictureHeight);

    void ArrowKey(int dx, int dy);
    void RightButtonDown(CnPixelLoc point);
    void LeftButtonDown(CnPixelLoc point);
    void MouseMove(CnPixelLoc point);
    void LeftButtonUp(CnPixelLoc point);

    // 0 and a profile box from the corner box when both its sides are at least
    // 20 pixels; else the profile is reset and -1.
    int SetProfileFromCornerBox();
    // Marker distance (both markers shown) and profile mean width (scan lines shown).
    void ReportMeasurements();

    bool Dragging() const { return m_Dragging; }
    const std::vector<double>& ProfileWidths() const { return m_ProfileWidths; }
    double MeanWidth() const { return m_MeanWidth; }

private:
    void MoveHighlightedMarkers(int32_t dx, int32_t dy);
    void Hover(CnPixelLoc point);
    void MeasureProfile();

    DisplayOverlay& m_Overlay;
    Reporter m_Reporter;
    EdgeFinder m_EdgeFinder;
    bool m_Dragging = false;
    CnPixelLoc m_Last;
    std::vector<double> m_ProfileWidths;
    double m_MeanWidth = 0;
};

} // namespace orbisk
