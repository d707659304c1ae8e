#include "quenmark/core/image_helpers.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace quenmark {
namespace {

// `image` as 8-bit with `channels` channels (1 or 4).
cv::Mat ConvertTo(const cv::Mat& image, int channels)
{
    cv::Mat bytes;
    if (image.depth() == CV_16U)
        image.convertTo(bytes, CV_8U, 1.0 / 257.0);
    else
        image.convertTo(bytes, CV_8U);
    if (bytes.channels() == channels)
        return bytes;
    cv::Mat converted;
    switch (bytes.channels()) {
    case 1:
        cv::cvtColor(bytes, converted, cv::COLOR_GRAY2BGRA);
        break;
    case 3:
        cv::cvtColor(bytes, converted, channels == 1 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGR2BGRA);
        break;
    case 4:
        cv::cvtColor(bytes, converted, cv::COLOR_BGRA2GRAY);
        break;
    default: {
        // Any other channel count: its first channel stands for the picture.
        cv::Mat first;
        cv::extractChannel(bytes, first, 0);
        return ConvertTo(first, channels);
    }
    }
    return converted;
}

void Place(const cv::Mat& part, int x, int channels, cv::Mat& result)
{
    if (part.empty())
        return;
    ConvertTo(part, channels).copyTo(result(cv::Rect(x, 0, part.cols, part.rows)));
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
