#include "tracking/corner_detector.h"
#include "tracking/speckle_fixture.h"

#include "platform/message_log.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <sstream>

namespace orbisk {
namespace {

// A checkerboard corner: bright above left and below right of (x, y), dark
// elsewhere; the median keeps such a crossing where it is.
cv::Mat CornerImage(int width, int height, int x, int y)
{
    cv::Mat image(height, width, CV_8UC1, cv::Scalar(40));
    image(cv::Range(0, y), cv::Range(0, x)).setTo(200);
    image(cv::Range(y, height), cv::Range(x, width)).setTo(200);
    return image;
}

class CornerDetectorTest : public ::testing::Test
{
protected:
    void SetUp() override { MessageLog::SetConsole(&m_Console); }
    void TearDown() override { MessageLog::SetConsole(nullptr); }
    std::ostringstream m_Console;
};

// The strongest corner OpenCV's own detector finds in the whole prepared
// image: the peak of the 11 x 11 minimum eigenvalue, a few pixels into the
// crossing's bright diagonal.
cv::Point2f OpenCvCorner(const cv::Mat& image)
{
    cv::Mat prepared;
    cv::convertScaleAbs(image, prepared, 0.0625);
    cv::medianBlur(prepared, prepared, 7);
    cv::convertScaleAbs(prepared, prepared, 16);
    std::vector<cv::Point2f> corners;
    cv::goodFeaturesToTrack(prepared, corners, 1, 0.001, 10, cv::noArray(), 11, 7, false, 0.04);
    return corners.at(0);
}

TEST_F(CornerDetectorTest, MarkerIsRecentredOnTheCorner)
{
    struct Case
    {
        int cornerX, cornerY;
        CfPixelF start;
    };
    // Markers near the crossing, one of them by the border: its window is
    // clipped to the part inside the image.
    for (const Case& c :
         {Case{93, 71, {85, 80, 0}}, Case{93, 71, {101.5f, 64.2f, 0}}, Case{12, 9, {5, 4, 0}}}) {
        const cv::Mat picture = CornerImage(200, 160, c.cornerX, c.cornerY);
        const std::vector<uint8_t> pixels(picture.datastart, picture.dataend);
        CfPixelF result;
        OpenCVRefineMarker(*testing::MonoImage(pixels, 200, 160), 20, 20, c.start, result);
        const cv::Point2f expected = OpenCvCorner(picture);
        EXPECT_EQ(result.x, expected.x) << c.start.x;
        EXPECT_EQ(result.y, expected.y) << c.start.x;
        EXPECT_NEAR(result.x, c.cornerX, 4) << c.start.x;
        EXPECT_NEAR(result.y, c.cornerY, 4) << c.start.x;
        EXPECT_GT(result.score, 0);
    }
}

TEST_F(CornerDetectorTest, UniformImageHasNoCornerAndReleasesBothOutputs)
{
    const cv::Mat flat(80, 80, CV_8UC1, cv::Scalar(128));
    cv::Mat corners(3, 1, CV_32FC2), responses(3, 1, CV_32F);
    OpenCVTracker::goodFeaturesToTrack(flat, corners, responses, 1, 0.001, 10, cv::noArray(), 11, 7, false,
                                       0.04);
    EXPECT_TRUE(corners.empty());
    EXPECT_TRUE(responses.empty());
    EXPECT_EQ(m_Console.str(), "\n** calling modified version **\n");
    cv::Point2f corner;
    float response = 0;
    EXPECT_EQ(OpenCVFindStrongestCorner(flat, corner, response), 0);

    // No corner either: the marker stays where it was, with score 0.
    const std::vector<uint8_t> pixels(flat.datastart, flat.dataend);
    CfPixelF result;
    OpenCVRefineMarker(*testing::MonoImage(pixels, 80, 80), 20, 20, {40, 30, 0.5}, result);
    EXPECT_EQ(result.x, 40);
    EXPECT_EQ(result.y, 30);
    EXPECT_EQ(result.score, 0);
}

TEST_F(CornerDetectorTest, ArgumentErrorsNameTheDetector)
{
    const cv::Mat image(40, 40, CV_8UC1, cv::Scalar(0));
    cv::Mat corners, responses;
    const auto expectError = [&](double quality, double distance, int count, cv::InputArray mask,
                                 const char* text) {
        try {
            OpenCVTracker::goodFeaturesToTrack(image, corners, responses, count, quality, distance, mask, 3,
                                               3, false, 0.04);
            ADD_FAILURE() << text;
        } catch (const cv::Exception& e) {
            EXPECT_EQ(e.func, "OpenCVTracker::goodFeaturesToTrack");
            EXPECT_EQ(e.err, text);
        }
    };
    const char* values = "qualityLevel > 0 && minDistance >= 0 && maxCorners >= 0";
    expectError(0, 1, 1, cv::noArray(), values);
    expectError(0.1, -1, 1, cv::noArray(), values);
    expectError(0.1, 1, -1, cv::noArray(), values);
    expectError(0.1, 1, 1, cv::Mat(10, 10, CV_8UC1),
                "_mask.empty() || (_mask.type() == CV_8UC1 && _mask.sameSize(_image))");
    // Nothing is written for a refused call.
    EXPECT_EQ(m_Console.str(), "");
}

// The steps of the older detector give the corners and responses that
// OpenCV's own detector with its quality output gives.
TEST_F(CornerDetectorTest, AgreesWithOpenCvsDetector)
{
    const testing::SpeckleField field(160, 120, 300, 23, 2.5);
    const std::vector<uint8_t> speckle = field.Render(160, 120);
    const cv::Mat textured(120, 160, CV_8UC1, const_cast<uint8_t*>(speckle.data()));
    cv::Mat mask(120, 160, CV_8UC1, cv::Scalar(255));
    mask(cv::Range(0, 40), cv::Range(0, 60)).setTo(0);
    struct Case
    {
        int maxCorners;
        double quality, distance;
        bool harris, masked;
    };
    for (const Case& c :
         {Case{1, 0.001, 10, false, false}, Case{25, 0.01, 5, false, false}, Case{0, 0.05, 0, false, false},
          Case{40, 0.01, 7.5, true, false}, Case{15, 0.02, 3, false, true}}) {
        cv::Mat ours, ourResponses, theirs, theirResponses;
        const cv::Mat usedMask = c.masked ? mask : cv::Mat();
        OpenCVTracker::goodFeaturesToTrack(textured, ours, ourResponses, c.maxCorners, c.quality, c.distance,
                                           usedMask, 7, 5, c.harris, 0.04);
        cv::goodFeaturesToTrack(textured, theirs, c.maxCorners, c.quality, c.distance, usedMask,
                                theirResponses, 7, 5, c.harris, 0.04);
        ASSERT_FALSE(ours.empty());
        ASSERT_EQ(ours.total(), theirs.total()) << c.maxCorners;
        for (size_t i = 0; i < ours.total(); ++i) {
            EXPECT_EQ(ours.at<cv::Point2f>(static_cast<int>(i)), theirs.at<cv::Point2f>(static_cast<int>(i)))
                << c.maxCorners << ' ' << i;
            EXPECT_EQ(ourResponses.at<float>(static_cast<int>(i)),
                      theirResponses.at<float>(static_cast<int>(i)));
        }
    }
}

} // namespace
} // namespace orbisk
