#pragma once

#include "display/line_profile_overlay.h"
#include "images/pixel_location.h"

#include <cstdint>
#include <vector>

namespace orbisk {

class Image;

// Follows one feature of a frame from intensity profiles of a region, without
// template matching: the horizontal position of a pair of dark vertical bands,
// the vertical centre of a dark band and the tilt of a bright line; turned
// into a displacement and an accumulated rotation. Sizes derive from the
// region relative to a reference feature of 5590 x 11800 pixels.
class ImageProfileAnalyzer
{
public:
    // The feature's region in image pixels.
    int32_t m_Left = 0;
    int32_t m_Top = 0;
    int32_t m_Right = 0;
    int32_t m_Bottom = 0;
    const Image* m_Image = nullptr; // the frame measured; not owned
    double m_CentreY = 0;           // vertical centre line of the search
    double m_PositionX = 0;         // present horizontal feature position
    double m_LastAngle = 0;         // last raw angle accumulated, degrees
    double m_AccumulatedAngle = 0;  // the rotation, unwrapped, degrees
    double m_ReferencePosition = 0; // position X at the start of the test
    double m_Displacement = 0;
    int32_t m_Window = 10; // width of one band
    int32_t m_Gap = 100;   // distance between the bands of a pair
    double m_HalfHeight = 2.0;
    double m_Scale = 0;
    double m_ScaledWidth = 0;
    int32_t m_BandStepA = 8; // column band of column profiles, row-to-pixel factor of row profiles
    int32_t m_BandStepB = 8; // row step of column profiles, row band of row profiles

    // Scale, window, gap, half height, scaled width, centre Y and position X from the region.
    void SetScaleFromRegion();
    // The horizontal position of the band pair; -1 without an image.
    double PeakPosition();
    // The vertical centre of the dark band, over two strips; -1 without an image.
    double MeanEdgePosition() const;
    // The bright line's tilt in degrees; -1 without an image, the last angle
    // when no line is found.
    double EdgeAngle() const;
    // (position X - reference position) / scale, also kept.
    double Displacement();
    // Adds the change from the last raw angle, the raw angle taken as periodic
    // in 30 degrees; the accumulated angle.
    double AccumulateAngle(double angle);
    void GetSearchWindow(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

private:
    struct Bounds
    {
        int32_t x0, y0, width, height;
    };
    Bounds SearchBounds(int32_t dx, int32_t dy) const;
    double BandCentre(int32_t x, int32_t y, int32_t width, int32_t height) const;

    std::vector<uint32_t> m_Profile;
};

// The upper and lower edge of a dark line along vertical scan lines of a grey
// or colour frame: per line (x, first row), the brightness summed over a band
// of columns from the first row to `lastRow`, and the strongest fall and rise
// of a ten-row step. Other pixel types and an empty list give nothing.
std::vector<EdgePair> ImageProfileFindLineEdges(const Image& image, const std::vector<CnPixelLoc>& lines,
                                                int32_t lastRow, int32_t bandWidth);

} // namespace orbisk
