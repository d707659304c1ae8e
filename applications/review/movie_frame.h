#pragma once

#include "review/avi_movie_settings.h"

#include <opencv2/core.hpp>

namespace orbisk {
class Image;
}

namespace review {

// A frame's side for an image side at the size divisor: side / divisor, or
// the image's own side when that is below 1. A divisor below 1 counts as 1.
int ReducedFrameSide(int imageSide, int divisor);

// The image reduced by the divisor by nearest neighbour: frame pixel (x, y)
// is image pixel (int(x * W / w + 0.5), int(y * H / h + 0.5)). Red, green,
// blue with 8 bits each; a grey image in all three, 16-bit samples shifted
// down to 8 bits. Empty for an image without pixels.
cv::Mat ReduceImage(const orbisk::Image& image, int divisor);

// The top of a frame's title: the settings' y from the top, or from the bottom edge.
int TitleTop(const AviMovieSettings& settings, int frameHeight);

} // namespace review
