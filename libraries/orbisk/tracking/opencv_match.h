#pragma once

#include "tracking/pixel_types.h"

#include <opencv2/core.hpp>

namespace orbisk {

class Image;

// Template and search window of a marker: a template of (2 hw + 1) x
// (2 hh + 1) pixels, searched with sw and sh more pixels on each side.
struct MarkerWindowSizes
{
    int halfWidth = 0;  // hw
    int halfHeight = 0; // hh
    int searchX = 0;    // sw
    int searchY = 0;    // sh
};

// A marker that could not be searched because its template or its search
// window leaves the image: reported as all four edges clipped, with the
// current point kept and a score of 0.
constexpr int kMarkerWindowLeftImage = 4;

// An image as an 8-bit grey matrix: grey images without a copy (they must
// outlive the matrix), colour images converted, 16-bit images reduced to
// their 8 most significant bits.
cv::Mat GreyMatrix(const Image& image);

// Clips the window rows [rowStart, rowEnd) and columns [columnStart,
// columnEnd) to an image of `columns` x `rows`; the number of bounds changed.
int OpenCVClampWindow(int& rowStart, int& rowEnd, int& columnStart, int& columnEnd, int columns, int rows);

// The vertex of the parabola through three points (x, y).
void ParabolaVertex(cv::Point2d& vertex, const cv::Point2d& p1, const cv::Point2d& p2, const cv::Point2d& p3);

// The sub-pixel position of the peak of a match result (32-bit float) at the
// integer peak: a parabola through the nearest values that differ from the
// peak, at most two samples away, per axis. 0 when interpolated within its
// neighbours, 1 when the integer peak was kept or a vertex was clamped.
int OpenCVSubPixelPeak(cv::Point2d& peak, const cv::Mat& match, cv::Point integerPeak);

// Finds the template of the reference point (truncated to whole pixels) in
// a window around the current point (TM_CCOEFF_NORMED, sub-pixel peak). The
// result is the template centre in the current image with the match score.
// Returns the number of search-window edges clipped to the image, or
// kMarkerWindowLeftImage.
int OpenCVMatchTemplate(const cv::Mat& reference, const cv::Mat& current, const MarkerWindowSizes& sizes,
                        const CfPixelF& referencePoint, const CfPixelF& currentPoint, CfPixelF& result);
int OpenCVTrackPoint(const Image& reference, const Image& current, const MarkerWindowSizes& sizes,
                     const CfPixelF& referencePoint, const CfPixelF& currentPoint, CfPixelF& result);

// The same with the template first resized by the expected stretch.
int OpenCVMatchTemplateScaled(const cv::Mat& reference, const cv::Mat& current,
                              const MarkerWindowSizes& sizes, const CfPixelF& referencePoint,
                              const CfPixelF& currentPoint, double scaleX, double scaleY, CfPixelF& result);
int OpenCVTrackPointScaled(const Image& reference, const Image& current, const MarkerWindowSizes& sizes,
                           const CfPixelF& referencePoint, const CfPixelF& currentPoint, double scaleX,
                           double scaleY, CfPixelF& result);

} // namespace orbisk
