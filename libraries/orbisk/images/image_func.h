#pragma once

#include "images/image.h"

#include <memory>

namespace cv {
class Mat;
}

namespace orbisk {

// Image preparation for marker tracking on OpenCV. A region (width 0: the
// image width; height 0: its height) is only validated: the operation covers
// the whole image.
class ImageFunc
{
public:
    virtual ~ImageFunc() = default;

    // Filter types: 0 sharpen by strength, 1 strong sharpen, 2 horizontal
    // gradient, 3 vertical gradient, 4 smooth. 0 done; -1 when the region leaves
    // the image or the type is unknown (image unchanged).
    int32_t FilterRegion(Image& image, int32_t filterType, double strength, int32_t width, int32_t height,
                         int32_t x, int32_t y);
    // 1 done; -1 when the region leaves the image or the aperture is not one
    // OpenCV takes for the pixel depth (odd and at least 3; 3 or 5 for 16 bits).
    int32_t MedianBlurRegion(Image& image, int32_t aperture, int32_t width, int32_t height, int32_t x,
                             int32_t y);
    // Bilinear; the image becomes floor(width * xFactor) x floor(height * yFactor).
    // 1 done; -1 for factors that leave no pixel.
    int32_t ResizeImage(Image& image, double xFactor, double yFactor);
    // Tile-based adaptive equalisation; converts the image to 8-bit grey first.
    // Pixels of value 0 stay 0; an image smaller than one tile stays as it is.
    int32_t EqualizeHistogramTiles(std::unique_ptr<Image>& image, int32_t strength, int32_t scale,
                                   int32_t tileWidth, int32_t tileHeight);
    // False for an unknown filter type. The kernel is already divided by the divisor.
    bool MakeKernel(cv::Mat& kernel, double& divisor, int32_t filterType, double strength);
};

} // namespace orbisk
