/*
 * Checks the joined picture by its size, its type and single pixels of each part, then the
 * distance by a 3-4-5 triangle and by two equal points.
 */
#include "quenmark/core/image_helpers.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(CombineSideBySide, PlacesBothPartsAtTheTopOnBlack)
{
    const cv::Mat left(100, 50, CV_8UC3, cv::Scalar(10, 20, 30));
    const cv::Mat right(60, 80, CV_8UC1, cv::Scalar(200));

    const cv::Mat colour = CombineSideBySide(left, right, true);
    ASSERT_EQ(colour.type(), CV_8UC4);
    EXPECT_EQ(colour.rows, 100);
    EXPECT_EQ(colour.cols, 130);
    // Row 99, column 49 is the last pixel of the left part; BGR gains an opaque alpha of 255.
    EXPECT_EQ(colour.at<cv::Vec4b>(99, 49), cv::Vec4b(10, 20, 30, 255));
    EXPECT_EQ(colour.at<cv::Vec4b>(59, 129), cv::Vec4b(200, 200, 200, 255));
    // Below the 60 rows of the right part the canvas stays zero. reshape(1) splits the four
    // channels, as countNonZero takes a single-channel matrix.
    EXPECT_EQ(cv::countNonZero(colour(cv::Rect(50, 60, 80, 40)).reshape(1)), 0);

    const cv::Mat grey = CombineSideBySide(left, right, false);
    ASSERT_EQ(grey.type(), CV_8UC1);
    EXPECT_EQ(grey.size(), cv::Size(130, 100));
    EXPECT_EQ(grey.at<uint8_t>(0, 50), 200);
    EXPECT_EQ(cv::countNonZero(grey(cv::Rect(50, 60, 80, 40))), 0);
}

TEST(CombineSideBySide, ConvertsOtherTypes)
{
    // 16-bit grey and BGRA next to an empty part.
    const cv::Mat wide(4, 3, CV_16UC1, cv::Scalar(65535));
    const cv::Mat bgra(2, 2, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    const cv::Mat colour = CombineSideBySide(wide, bgra, true);
    EXPECT_EQ(colour.at<cv::Vec4b>(3, 0), cv::Vec4b(255, 255, 255, 255));
    // Column 4 is the second column of the BGRA part, after the 3 columns of the wide one.
    EXPECT_EQ(colour.at<cv::Vec4b>(1, 4), cv::Vec4b(1, 2, 3, 4));
    const cv::Mat alone = CombineSideBySide(cv::Mat(), bgra, false);
    EXPECT_EQ(alone.size(), cv::Size(2, 2));
    EXPECT_EQ(alone.type(), CV_8UC1);
}

TEST(PointDistance, IsTheEuclideanDistance)
{
    EXPECT_DOUBLE_EQ(PointDistance(1, 2, 4, 6), 5);
    EXPECT_DOUBLE_EQ(PointDistance(-1.5, 0, -1.5, 0), 0);
}

} // namespace
} // namespace quenmark
