#pragma once

#include "display/line_profile_overlay.h"
#include "display/resize_rect.h"

#include <cstdint>
#include <string>

namespace orbisk {

class DisplaySettingsStore;

// What a display window draws over its picture, where and in which colours.
// Positions and sizes are image pixels; pen widths and radii device pixels.
struct DisplayOverlay
{
    // Reads the selection rectangle's colour and the strain-control message
    // flag from the shared display settings.
    DisplayOverlay();
    explicit DisplayOverlay(const DisplaySettingsStore& settings);

    bool m_ShowBox = false;
    int32_t m_BoxCenterX = 200;
    int32_t m_BoxCenterY = 200;
    int32_t m_BoxHalfWidth = 5;
    int32_t m_BoxHalfHeight = 5;
    bool m_ShowCornerBox = false;
    int32_t m_CornerX1 = 0;
    int32_t m_CornerY1 = 0;
    int32_t m_CornerX2 = 0;
    int32_t m_CornerY2 = 0;
    bool m_ShowMarker1 = false;
    int32_t m_Marker1X = 500;
    int32_t m_Marker1Y = 200;
    bool m_Marker1Highlighted = false;
    bool m_ShowMarker2 = false;
    int32_t m_Marker2X = 500;
    int32_t m_Marker2Y = 400;
    bool m_Marker2Highlighted = false;
    bool m_ShowGrid = false;
    float m_ReservedSpacing = 100.0f;
    float m_GridSpacing = 100.0f;
    bool m_ShowScanLines = false;
    LineProfileOverlay m_LineProfile;
    int32_t m_MaxProfileColumns = 0;
    bool m_ShowEdgePairs = false;
    bool m_ShowResizeRect = false;
    ResizeRect m_ResizeRect;
    bool m_ShowStrainControlMsg = true;
    bool m_ShowInfoText = false;
    std::string m_InfoText = "2048x2048 ";
    ColorRef m_MarkerColor = 4862924;
    ColorRef m_MarkerHighlightColor = 0x00FFFF;
    int32_t m_MarkerPenWidth = 1;
    int32_t m_MarkerRadius = 10;
    ColorRef m_BoxColor = 4833674;
    int32_t m_BoxPenWidth = 2;
    ColorRef m_LineColor = 4833674;
    int32_t m_LinePenWidth = 1;
};

} // namespace orbisk
