#pragma once

#include <cstdint>

namespace review {

// The choices of the movie tool, kept by the control program's main frame
// for the whole session: the tool opens with the choices of the last movie.
struct AviMovieSettings
{
    bool m_Compress = false;   // frames compressed harder, at a lower quality
    int32_t m_FrameRate = 10;  // frames per second
    int32_t m_SizeDivisor = 2; // frames are 1/divisor of the image in width and height: 1 to 4
    bool m_Colour = true;      // else grey frames
    int32_t m_GreyTint = 30;   // the movie tool sets it to 0 when it opens
    bool m_Titles = false;     // each image's file name drawn into its frame
    int32_t m_TitleSize = 10;  // points
    int32_t m_TitleColour = 0xFFFFFF;
    int32_t m_TitleX = 40; // frame pixels
    int32_t m_TitleY = 5;  // from the top edge, or from the bottom edge when not m_TitleFromTop
    bool m_TitleFromTop = true;
};

// The "Image Size" choices "100%", "50%", "33%", "25%" are divisors 1 to 4;
// any other divisor shows as "50%".
int SizeIndexFromDivisor(int divisor);
// Index 0 to 3 gives 1 to 4; any other index gives 2.
int DivisorFromSizeIndex(int index);

// JPEG quality of the movie's frames.
constexpr int kUncompressedFrameQuality = 100;
constexpr int kCompressedFrameQuality = 75;
inline int FrameQuality(const AviMovieSettings& settings)
{
    return settings.m_Compress ? kCompressedFrameQuality : kUncompressedFrameQuality;
}

} // namespace review
