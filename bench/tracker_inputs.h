/*
 * Makes one pair of frames per process and hands the same pixels to both sides of a comparison:
 * the tracker gets them through SourceImage and TargetImage, OpenCV through MatchTemplateOnce.
 * Callers pass one centre to both BenchParam and OnDiagonal, so that the template and the point
 * agree. The OpenCV match stays at kCentre whatever centre the tracker uses; only the sizes
 * correspond.
 */
#pragma once

// The correlation tracker's benchmark inputs: a 1024x1024 speckle image and
// the same moved by (7.3, -11.6) px, a 31x31 template searched +-25 px, and
// OpenCV's matchTemplate + minMaxLoc (+ the parabola fit) on the same window.

#include "made_apart.h"
#include "tracking/ncc_tracker.h"
#include "tracking/opencv_match.h"
#include "tracking/speckle_fixture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace bench {

using namespace orbisk;

constexpr int kSize = 1024;
// Half sizes leave out the middle pixel: 15 gives a side of 2 * 15 + 1 = 31.
constexpr int kTemplateHalf = 15;
constexpr int kSearchHalf = 25;
constexpr int kCentre = 512;

struct Images
{
    static constexpr size_t kBytes = size_t{kSize} * kSize;
    // Declared before the two views, since members are initialised in this order and both views
    // point into it.
    std::span<uint8_t> both = MadeApart(2 * kBytes, [](uint8_t* bytes) {
        const testing::SpeckleField field(kSize, kSize, kSize * kSize / 16, 42);
        std::ranges::copy(field.Render(kSize, kSize), bytes);
        std::ranges::copy(field.Render(kSize, kSize, 7.3, -11.6), bytes + kBytes);
    });
    std::span<uint8_t> source = both.first(kBytes);
    std::span<uint8_t> target = both.last(kBytes);
};

inline const Images& Data()
{
    // Built by the first call, so a benchmark calls this before its timed loop to keep the
    // rendering out of the times.
    static const Images images;
    return images;
}

inline double MatchTemplateOnce(cv::Point2d* subPixel = nullptr)
{
    const Images& d = Data();
    const cv::Mat source(kSize, kSize, CV_8UC1, d.source.data());
    const cv::Mat target(kSize, kSize, CV_8UC1, d.target.data());
    const int side = 2 * kTemplateHalf + 1;
    const int reach = kTemplateHalf + kSearchHalf;
    const cv::Mat templ = source(cv::Rect(kCentre - kTemplateHalf, kCentre - kTemplateHalf, side, side));
    // The window is 81 pixels wide (reach 15 + 25 = 40), which leaves 81 - 31 + 1 = 51 scores a
    // side; a peak at (25, 25) means no shift.
    const cv::Mat window = target(cv::Rect(kCentre - reach, kCentre - reach, 2 * reach + 1, 2 * reach + 1));
    cv::Mat scores;
    cv::matchTemplate(window, templ, scores, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::Point peak;
    cv::minMaxLoc(scores, nullptr, &best, nullptr, &peak);
    if (subPixel)
        OpenCVSubPixelPeak(*subPixel, scores, peak);
    // Mixes score and position only so that both results are used.
    return best + peak.x;
}

inline CSearchParam BenchParam(double centre = kCentre)
{
    CSearchParam param;
    param.templ.centre = {centre, centre};
    param.templ.axis1 = {kTemplateHalf, 0};
    param.templ.axis2 = {0, kTemplateHalf};
    // Copied for its centre; the axes are then replaced by the search reach.
    param.searchRegion = param.templ;
    param.searchRegion.axis1 = {kSearchHalf, 0};
    param.searchRegion.axis2 = {0, kSearchHalf};
    param.transform.setIdentity();
    param.minStep = 0.125;
    return param;
}

// The benchmark's two frames as the tracker takes them.
inline TrackingImage SourceImage()
{
    return TrackingImage::Wrap8(Data().source.data(), kSize, kSize, LinearMapping{});
}
inline TrackingImage TargetImage()
{
    return TrackingImage::Wrap8(Data().target.data(), kSize, kSize, LinearMapping{});
}

// The point searched for, on the diagonal.
inline Point OnDiagonal(double centre)
{
    Point point;
    point.x = centre;
    point.y = centre;
    return point;
}

} // namespace bench
