#pragma once

#include "tracking/pixel_types.h"

#include <opencv2/core.hpp>

namespace orbisk {

class Image;

namespace OpenCVTracker {

// Strong corners of a grey image, strongest first, no two closer than
// minDistance, with each corner's response (the thresholded minimum
// eigenvalue or Harris response at it). The steps of OpenCV 4.1.2's
// detector, with the order of equal responses fixed (the later one in
// row-major order first) and the responses as a second output. Both outputs
// are released when there is no corner. Argument errors are OpenCV errors
// named "OpenCVTracker::goodFeaturesToTrack".
void goodFeaturesToTrack(cv::InputArray image, cv::OutputArray corners, cv::OutputArray responses,
                         int maxCorners, double qualityLevel, double minDistance, cv::InputArray mask,
                         int blockSize, int gradientSize, bool useHarrisDetector, double k);

} // namespace OpenCVTracker

// The strongest corner of a grey window after reducing it to 16 grey levels
// and a 7 x 7 median; the number of corners found (0 or 1).
int OpenCVFindStrongestCorner(const cv::Mat& window, cv::Point2f& corner, float& response);

// Re-centres a marker on the strongest corner within twice its half sizes
// around it (the window clipped to the image). The result is the corner with
// its response as score; without a corner the point itself with score 0.
void OpenCVRefineMarker(const Image& image, int halfWidth, int halfHeight, const CfPixelF& point,
                        CfPixelF& result);

} // namespace orbisk
