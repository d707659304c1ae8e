#pragma once

#include "tracking/pixel_types.h"

#include <opencv2/core.hpp>

namespace orbisk {

class Image;

// How well a window serves as a marker.
struct MarkerQuality
{
    double entropy = 0;        // bits, of 16 grey levels after a 7 x 7 median
    double deviation = 0;      // of the grey values
    double selfSimilarity = 0; // match score against itself enlarged by 1.2
};

// The entropy in bits of the 256-bin histogram of an 8-bit matrix.
double OpenCVHistogramEntropy(const cv::Mat& values);

// The quality measures of a grey window (assumed square).
MarkerQuality OpenCVMarkerQuality(const cv::Mat& window);

// The quality of the window of half sizes (w, h) around the point, clipped to
// the image (all 0 when nothing of it is left); the point's score becomes the
// entropy.
MarkerQuality OpenCVMeasureMarkerAt(const Image& image, int halfWidth, int halfHeight, CfPixelF& point);

// Grey mean and standard deviation of rows [y - hh, y + hh + 1) and columns
// [x - hw, x + hw + 1), clipped to the image; 0 and 0 when nothing is left.
void OpenCVRegionMeanStdDev(const Image& image, int x, int y, int hw, int hh, double& mean,
                            double& deviation);

} // namespace orbisk
