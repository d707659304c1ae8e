/*
 * Joins two pictures on one black canvas, each converted to the canvas's channel count and copied
 * in from the top edge, and measures the distance between two points.
 */
#include "quenmark/core/image_helpers.h"

#include "images/eight_bit_picture.h"

#include <algorithm>
#include <cmath>

namespace quenmark {
namespace {

void Place(const cv::Mat& part, int x, int channels, cv::Mat& result)
{
    if (part.empty())
        return;
    // The types must match: otherwise copyTo would allocate a new matrix and leave the canvas
    // black.
    orbisk::EightBitPicture(part, channels).copyTo(result(cv::Rect(x, 0, part.cols, part.rows)));
}

} // namespace

cv::Mat CombineSideBySide(const cv::Mat& a, const cv::Mat& b, bool colour)
{
    const int channels = colour ? 4 : 1;
    cv::Mat result = cv::Mat::zeros(std::max(a.rows, b.rows), a.cols + b.cols, CV_8UC(channels));
    Place(a, 0, channels, result);
    Place(b, a.cols, channels, result);
    return result;
}

double PointDistance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

} // namespace quenmark
