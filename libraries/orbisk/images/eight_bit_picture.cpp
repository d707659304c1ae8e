/*
 * Reduces the depth to 8 bits first, then settles the channel count, so the colour conversion only
 * meets 8-bit data of 1, 3 or 4 channels.
 */
#include "images/eight_bit_picture.h"

#include <opencv2/imgproc.hpp>

namespace orbisk {
namespace {

// The colour conversion from `from` to `to` channels, both 1, 3 or 4.
int Conversion(int from, int to)
{
    // The two counts form a two-digit key: 3 to 4 channels is 34.
    switch (from * 10 + to) {
    case 13:
        return cv::COLOR_GRAY2BGR;
    case 14:
        return cv::COLOR_GRAY2BGRA;
    case 31:
        return cv::COLOR_BGR2GRAY;
    case 34:
        return cv::COLOR_BGR2BGRA;
    case 41:
        return cv::COLOR_BGRA2GRAY;
    default:
        return cv::COLOR_BGRA2BGR;
    }
}

} // namespace

cv::Mat EightBitPicture(const cv::Mat& image, int channels)
{
    cv::Mat bytes;
    // Dividing by 257 maps 65535 exactly to 255; other depths are clamped unscaled.
    if (image.depth() == CV_16U)
        image.convertTo(bytes, CV_8U, 1.0 / 257.0);
    else
        image.convertTo(bytes, CV_8U);
    if (bytes.channels() != 1 && bytes.channels() != 3 && bytes.channels() != 4)
        cv::extractChannel(bytes, bytes, 0);
    if (bytes.empty() || bytes.channels() == channels)
        return bytes;
    cv::Mat converted;
    cv::cvtColor(bytes, converted, Conversion(bytes.channels(), channels));
    return converted;
}

} // namespace orbisk
