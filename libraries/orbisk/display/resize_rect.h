#pragma once

#include <cstdint>
#include <vector>

namespace orbisk {

// Colours as 0x00BBGGRR, the form the settings and stored files keep them in.
using ColorRef = uint32_t;

// One marker pair of the strain-control set-up, as the painter draws it.
struct DrawnMarkerPair
{
    float lowX = 0;
    float lowY = 0;
    float highX = 0;
    float highY = 0;
};
using DrawnMarkerPairSets = std::vector<std::vector<DrawnMarkerPair>>;

constexpr uint8_t kNoHandle = 255;

// The region of interest the user drags over live video: a rectangle with
// sixteen handles (corners, edge centres, edge quarters) and a selected one.
class ResizeRect
{
public:
    struct HandlePoint
    {
        int32_t x = -1;
        int32_t y = -1;
        bool selected = false;
    };

    ResizeRect();

    void SetCenter(int32_t centerX, int32_t centerY, int32_t halfWidth, int32_t halfHeight);
    void SetEdges(int32_t left, int32_t right, int32_t top, int32_t bottom);
    void SelectHandle(uint8_t code) { m_SelectedHandle = code; }
    HandlePoint GetHandlePoint(int code) const;
    ColorRef GetHandleColor(int code) const;
    // Moves the edges the selected handle controls; edge-quarter handles move nothing.
    void MoveSelectedHandle(int32_t dx, int32_t dy);

    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;
    int32_t m_CenterX = 0;
    int32_t m_CenterY = 0;
    int32_t m_HalfWidth = 0;
    int32_t m_HalfHeight = 0;
    int32_t m_Mode = 0; // 0 both directions, 1 horizontal, 2 vertical
    ColorRef m_Color = 13408074;
    ColorRef m_SelectedColor = 0x00FFFF;
    int32_t m_LineWidth = 2;
    int32_t m_HandleSize = 20;
    int32_t m_HandleLineWidth = 2;
    uint8_t m_SelectedHandle = kNoHandle;
    // Draw these marker-pair sets instead of the rectangle: a copy of where
    // the markers stand, renewed by whoever tracks them.
    bool m_ShowMarkerPairs = false;
    DrawnMarkerPairSets m_MarkerPairSets;
};

} // namespace orbisk
