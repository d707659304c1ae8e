/*
 * Rates how well a window of a grey image serves as a marker. The measuring functions first cut
 * the window to the image, then work on what is left: entropy of coarse grey levels, spread of the
 * grey values, and the match of the window against an enlarged copy of itself. A window with
 * nothing left gives zeros, so callers need no bounds check of their own.
 */
#include "tracking/marker_quality.h"

#include "tracking/opencv_match.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace orbisk {

namespace {

// The part of the image in rows [rowStart, rowEnd), columns [columnStart,
// columnEnd); empty when none of it lies inside.
cv::Mat Clipped(const cv::Mat& image, int rowStart, int rowEnd, int columnStart, int columnEnd)
{
    OpenCVClampWindow(rowStart, rowEnd, columnStart, columnEnd, image.cols, image.rows);
    if (rowEnd <= rowStart || columnEnd <= columnStart)
        return {};
    // The result shares its pixels with `image`; nothing is copied.
    return image(cv::Range(rowStart, rowEnd), cv::Range(columnStart, columnEnd));
}

} // namespace

double OpenCVHistogramEntropy(const cv::Mat& values)
{
    if (values.empty())
        return 0;
    int counts[256] = {};
    for (int y = 0; y < values.rows; ++y) {
        const uchar* row = values.ptr<uchar>(y);
        for (int x = 0; x < values.cols; ++x)
            ++counts[row[x]];
    }
    const double total = static_cast<double>(values.rows) * values.cols;
    double entropy = 0;
    // Empty bins are skipped because log2(0) is infinite and 0 times infinity would turn the sum
    // into NaN.
    for (int count : counts) {
        if (count > 0) {
            const double p = count / total;
            entropy -= p * std::log2(p);
        }
    }
    return entropy;
}

MarkerQuality OpenCVMarkerQuality(const cv::Mat& window)
{
    MarkerQuality quality;
    if (window.empty())
        return quality;
    cv::Mat levels;
    // Scaling by 1/16 rounds to the nearest level, so 100 becomes 6 and 255 becomes 16. Small grey
    // noise then adds no entropy.
    cv::convertScaleAbs(window, levels, 0.0625);
    cv::medianBlur(levels, levels, 7);
    quality.entropy = OpenCVHistogramEntropy(levels);
    cv::Scalar mean, deviation;
    cv::meanStdDev(window, mean, deviation);
    quality.deviation = deviation[0];
    cv::Mat enlarged;
    cv::resize(window, enlarged, cv::Size(), 1.2f, 1.2f, cv::INTER_LINEAR);
    // For 41 rows the centre is 20, and the same spot in the enlarged copy is 1.2 * 20 = 24.
    const int a = (window.rows - 1) / 2;
    const float at = 1.2f * static_cast<float>(a);
    CfPixelF match;
    OpenCVMatchTemplate(window, enlarged, {a, a, 5, 5}, {static_cast<float>(a), static_cast<float>(a), 0},
                        {at, at, 0}, match);
    quality.selfSimilarity = match.score;
    return quality;
}

MarkerQuality OpenCVMeasureMarkerAt(const Image& image, int halfWidth, int halfHeight, CfPixelF& point)
{
    // The extra 1 makes the end exclusive: half size 20 around 50 covers columns 30 to 70, 41 in
    // all.
    const cv::Mat window = Clipped(
        GreyMatrix(image), static_cast<int>(point.y - halfHeight), static_cast<int>(point.y + halfHeight + 1),
        static_cast<int>(point.x - halfWidth), static_cast<int>(point.x + halfWidth + 1));
    const MarkerQuality quality = OpenCVMarkerQuality(window);
    point.score = quality.entropy;
    return quality;
}

void OpenCVRegionMeanStdDev(const Image& image, int x, int y, int hw, int hh, double& mean, double& deviation)
{
    const cv::Mat region = Clipped(GreyMatrix(image), y - hh, y + hh + 1, x - hw, x + hw + 1);
    // Set before the early return, so the outputs are defined for an empty region too.
    mean = 0;
    deviation = 0;
    if (region.empty())
        return;
    cv::Scalar m, d;
    cv::meanStdDev(region, m, d);
    mean = m[0];
    deviation = d[0];
}

} // namespace orbisk
