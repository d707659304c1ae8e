#pragma once

#include <opencv2/core/mat.hpp>

namespace orbisk {

// `image` as an 8-bit picture of `channels` channels: 1 grey, 3 BGR or 4 BGRA.
// 16-bit values are scaled to 8 bits; a picture with another channel count
// than 1, 3 or 4 is taken by its first channel.
cv::Mat EightBitPicture(const cv::Mat& image, int channels);

} // namespace orbisk
