/*
 * Finds strong corners in a grey image and moves a marker onto the strongest one near it. The
 * marker's surroundings are cut out, reduced in grey levels and smoothed, then searched for a
 * single corner, whose window coordinates are finally shifted back to the image. The detector
 * computes a response map, thresholds and dilates it, sorts the surviving maxima and accepts them
 * greedily, so the sort order decides which of two close corners survives. Positions and responses
 * are gathered in parallel lists and written together at the end.
 */
#include "tracking/corner_detector.h"

#include "platform/message_log.h"
#include "tracking/opencv_match.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbisk {

namespace {

constexpr const char* kDetectorName = "OpenCVTracker::goodFeaturesToTrack";

struct Candidate
{
    float response;
    int x, y;
};

// Raises a cv::Exception with `text` as its message when the condition fails, so callers catch it
// like an assertion of OpenCV itself.
void Require(bool condition, const char* text)
{
    if (!condition)
        cv::error(cv::Error::StsAssert, text, kDetectorName, __FILE__, __LINE__);
}

// The candidates of step 4: local maxima of the thresholded map, inside the
// one-pixel border and the mask, strongest first; of equal responses the
// later one in row-major order first.
std::vector<Candidate> Candidates(const cv::Mat& response, const cv::Mat& dilated, const cv::Mat& mask)
{
    std::vector<Candidate> candidates;
    for (int y = 1; y < response.rows - 1; ++y) {
        const float* r = response.ptr<float>(y);
        const float* d = dilated.ptr<float>(y);
        const uchar* m = mask.empty() ? nullptr : mask.ptr<uchar>(y);
        for (int x = 1; x < response.cols - 1; ++x) {
            // Dilation left the maximum of each 3 x 3 neighbourhood, so equality means no
            // neighbour is stronger; every pixel of a plateau passes. The zeros left by the
            // threshold would match each other too, hence the first test.
            if (r[x] != 0 && r[x] == d[x] && (!m || m[x]))
                candidates.push_back({r[x], x, y});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.response != b.response)
            return a.response > b.response;
        // Without this tie-break the order of equal responses would be unspecified, as std::sort
        // is not stable. Of equal ones at (5, 3) and (2, 4), the latter goes first.
        return a.y != b.y ? a.y > b.y : a.x > b.x;
    });
    return candidates;
}

// Views the flat list as one row per element with `columns` channels, without copying: six values
// and two columns make three points.
void WriteOutput(const std::vector<float>& values, int columns, cv::OutputArray out)
{
    const cv::Mat source(static_cast<int>(values.size()) / columns, 1, CV_MAKETYPE(CV_32F, columns),
                         const_cast<float*>(values.data()));
    // Only the depth of the requested type counts here; the channels stay those of the source.
    source.convertTo(out, out.fixedType() ? out.type() : CV_32F);
}

} // namespace

void OpenCVTracker::goodFeaturesToTrack(cv::InputArray imageArray, cv::OutputArray cornersOut,
                                        cv::OutputArray responsesOut, int maxCorners, double qualityLevel,
                                        double minDistance, cv::InputArray maskArray, int blockSize,
                                        int gradientSize, bool useHarrisDetector, double k)
{
    // Both checks precede the message and any change to the outputs, so a refused call leaves no
    // trace.
    Require(qualityLevel > 0 && minDistance >= 0 && maxCorners >= 0,
            "qualityLevel > 0 && minDistance >= 0 && maxCorners >= 0");
    Require(maskArray.empty() || (maskArray.type() == CV_8UC1 && maskArray.sameSize(imageArray)),
            "_mask.empty() || (_mask.type() == CV_8UC1 && _mask.sameSize(_image))");
    MessageLog::GetInstance()->Write("\n** calling modified version **\n");

    const cv::Mat image = imageArray.getMat();
    const cv::Mat mask = maskArray.getMat();
    if (image.empty()) {
        cornersOut.release();
        responsesOut.release();
        return;
    }
    cv::Mat response;
    if (useHarrisDetector)
        cv::cornerHarris(image, response, blockSize, gradientSize, k);
    else
        cv::cornerMinEigenVal(image, response, blockSize, gradientSize);
    double maximum = 0;
    // The maximum is taken under the mask, so a masked-out corner cannot raise the threshold. With
    // a maximum of 200 and quality 0.01, responses up to 2 become 0.
    cv::minMaxLoc(response, nullptr, &maximum, nullptr, nullptr, mask);
    cv::threshold(response, response, maximum * qualityLevel, 0, cv::THRESH_TOZERO);
    cv::Mat dilated;
    cv::dilate(response, dilated, cv::Mat());

    const std::vector<Candidate> candidates = Candidates(response, dilated, mask);
    if (candidates.empty()) {
        cornersOut.release();
        responsesOut.release();
        return;
    }
    std::vector<float> corners;
    std::vector<float> responses;
    // Returns true once the limit is reached; a maxCorners of 0 sets no limit.
    const auto accept = [&](const Candidate& c) {
        corners.push_back(static_cast<float>(c.x));
        corners.push_back(static_cast<float>(c.y));
        responses.push_back(c.response);
        return maxCorners > 0 && static_cast<int>(responses.size()) == maxCorners;
    };
    // Different pixels are at least 1 apart, so a smaller distance excludes nothing and needs no
    // grid.
    if (minDistance >= 1) {
        // Accepted corners go into square buckets, so only a bucket and its neighbours need
        // searching. Rounding down loses nothing: whole coordinates two buckets apart differ by at
        // least cell + 1.
        const int cell = cvRound(minDistance);
        const int gridWidth = (image.cols - 1 + cell) / cell;
        const int gridHeight = (image.rows - 1 + cell) / cell;
        std::vector<std::vector<cv::Point2f>> grid(static_cast<size_t>(gridWidth) * gridHeight);
        const double minDistance2 = minDistance * minDistance;
        for (const Candidate& c : candidates) {
            const int cellX = c.x / cell;
            const int cellY = c.y / cell;
            bool good = true;
            for (int yy = std::max(0, cellY - 1); good && yy <= std::min(gridHeight - 1, cellY + 1); ++yy) {
                for (int xx = std::max(0, cellX - 1); good && xx <= std::min(gridWidth - 1, cellX + 1);
                     ++xx) {
                    for (const cv::Point2f& p : grid[static_cast<size_t>(yy) * gridWidth + xx]) {
                        const float dx = static_cast<float>(c.x) - p.x;
                        const float dy = static_cast<float>(c.y) - p.y;
                        if (dx * dx + dy * dy < minDistance2) {
                            good = false;
                            break;
                        }
                    }
                }
            }
            if (!good)
                continue;
            // Only accepted corners enter the grid; a rejected one must not suppress weaker
            // corners near it.
            grid[static_cast<size_t>(cellY) * gridWidth + cellX].emplace_back(static_cast<float>(c.x),
                                                                              static_cast<float>(c.y));
            if (accept(c))
                break;
        }
    } else {
        for (const Candidate& c : candidates) {
            if (accept(c))
                break;
        }
    }
    WriteOutput(corners, 2, cornersOut);
    WriteOutput(responses, 1, responsesOut);
}

int OpenCVFindStrongestCorner(const cv::Mat& window, cv::Point2f& corner, float& response)
{
    cv::Mat prepared;
    // Multiples of 1/16 are rounded before the median and scaled back after it: grey 100 becomes
    // 6, then 96.
    cv::convertScaleAbs(window, prepared, 0.0625);
    cv::medianBlur(prepared, prepared, 7);
    cv::convertScaleAbs(prepared, prepared, 16);
    cv::Mat corners;
    cv::Mat responses;
    // With one corner wanted, the first candidate is taken and the distance of 10 excludes
    // nothing.
    OpenCVTracker::goodFeaturesToTrack(prepared, corners, responses, 1, 0.001, 10, cv::noArray(), 11, 7,
                                       false, 0.04);
    if (corners.empty())
        return 0;
    corner = corners.at<cv::Point2f>(0);
    response = responses.at<float>(0);
    return 1;
}

void OpenCVRefineMarker(const Image& image, int halfWidth, int halfHeight, const CfPixelF& point,
                        CfPixelF& result)
{
    const cv::Mat grey = GreyMatrix(image);
    int rowStart = static_cast<int>(point.y - 2.0 * halfHeight);
    int rowEnd = static_cast<int>(point.y + 2.0 * halfHeight + 1);
    int columnStart = static_cast<int>(point.x - 2.0 * halfWidth);
    int columnEnd = static_cast<int>(point.x + 2.0 * halfWidth + 1);
    OpenCVClampWindow(rowStart, rowEnd, columnStart, columnEnd, grey.cols, grey.rows);
    // Set before the early return, so an empty window also yields the point with score 0.
    result = {point.x, point.y, 0.0};
    if (rowEnd <= rowStart || columnEnd <= columnStart)
        return;
    cv::Point2f corner;
    float response = 0;
    // The corner is relative to the window: x = 48 in a window starting at column 45 is image
    // column 93.
    if (OpenCVFindStrongestCorner(grey(cv::Range(rowStart, rowEnd), cv::Range(columnStart, columnEnd)),
                                  corner, response) == 1)
        result = {columnStart + corner.x, rowStart + corner.y, response};
}

} // namespace orbisk
