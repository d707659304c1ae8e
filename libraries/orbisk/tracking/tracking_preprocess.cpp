/*
 * Equalises the image in tiles, then filters and median-blurs the result; the return value is the
 * median step's.
 */
#include "tracking/tracking_preprocess.h"

#include "images/image.h"
#include "images/image_func.h"

namespace orbisk {

int TrackingPreprocessImage(std::unique_ptr<Image>& image)
{
    ImageFunc func;
    func.EqualizeHistogramTiles(image, 100, 255, 64, 64);
    func.FilterRegion(*image, 4, 0.5, 0, 0, 0, 0);
    return func.MedianBlurRegion(*image, 3, 0, 0, 0, 0);
}

} // namespace orbisk
