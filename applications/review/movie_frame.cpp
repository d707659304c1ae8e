/*
 * Shrinks an image to an 8-bit colour frame by copying one source pixel for each frame pixel,
 * without averaging, and works out where a title starts. ReduceImage gets the frame's sides from
 * ReducedFrameSide and maps each row and column back to the source through Nearest.
 */
#include "review/movie_frame.h"

#include "images/image.h"
#include "images/image_rgb8.h"

#include <algorithm>

namespace review {
namespace {

// The source index of frame index i, kept inside the image.
int Nearest(int i, int imageSide, int frameSide)
{
    const int source = static_cast<int>(i * static_cast<double>(imageSide) / frameSide + 0.5);
    return std::min(source, imageSide - 1);
}

} // namespace

int ReducedFrameSide(int imageSide, int divisor)
{
    const int side = imageSide / std::max(divisor, 1);
    return side < 1 ? imageSide : side;
}

cv::Mat ReduceImage(const orbisk::Image& image, int divisor)
{
    const int imageWidth = static_cast<int>(image.m_Width);
    const int imageHeight = static_cast<int>(image.m_Height);
    if (imageWidth < 1 || imageHeight < 1 || !image.GetBuffer())
        return {};
    // Each side is reduced on its own: 100 by 3 at divisor 4 gives 25 by 3, as 3 / 4 would be 0.
    const int width = ReducedFrameSide(imageWidth, divisor);
    const int height = ReducedFrameSide(imageHeight, divisor);
    cv::Mat frame(height, width, CV_8UC3);
    const auto* colour = dynamic_cast<const orbisk::ImageRGB8*>(&image);
    // BGR order swaps channels 0 and 2; green is channel 1 either way.
    const int red = colour && colour->m_BGR ? 2 : 0;
    // 16-bit samples shift by 8; samples of 8 bits or fewer keep their value.
    const int shift = std::max(image.m_BitsPerSample - 8, 0);
    for (int y = 0; y < height; ++y) {
        const int sy = Nearest(y, imageHeight, height);
        auto* row = frame.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x) {
            const int sx = Nearest(x, imageWidth, width);
            if (colour) {
                row[x] = {static_cast<uint8_t>(image.GetChannel(sx, sy, red)),
                          static_cast<uint8_t>(image.GetChannel(sx, sy, 1)),
                          static_cast<uint8_t>(image.GetChannel(sx, sy, 2 - red))};
            } else {
                const auto grey = static_cast<uint8_t>(image.GetValue(sx, sy) >> shift);
                row[x] = {grey, grey, grey};
            }
        }
    }
    return frame;
}

int TitleTop(const AviMovieSettings& settings, int frameHeight)
{
    return settings.m_TitleFromTop ? settings.m_TitleY : frameHeight - settings.m_TitleY;
}

} // namespace review
