/*
 * Checks frame sizes, the choice of source pixels, the conversion to 8-bit colour and the title
 * position, on images small enough to work out by hand.
 */
#include "review/movie_frame.h"

#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(MovieFrame, FrameSideIsTheImageSideOverTheDivisorButNeverBelowOne)
{
    // 1280 / 3 = 426.67 is cut to 426.
    EXPECT_EQ(ReducedFrameSide(1280, 3), 426);
    EXPECT_EQ(ReducedFrameSide(960, 3), 320);
    EXPECT_EQ(ReducedFrameSide(1280, 1), 1280);
    // 1 / 2 and 3 / 4 both come to 0, so the image keeps its side.
    EXPECT_EQ(ReducedFrameSide(1, 2), 1);
    EXPECT_EQ(ReducedFrameSide(3, 4), 3);
    EXPECT_EQ(ReducedFrameSide(100, 0), 100);
}

TEST(MovieFrame, NearestNeighbourTakesTheRoundedSourcePixel)
{
    // Value = column + 10 * row.
    orbisk::ImageMono8 grey;
    grey.Allocate(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            grey.SetValue(x, y, x + 10 * y);
    const cv::Mat frame = ReduceImage(grey, 2);
    ASSERT_EQ(frame.cols, 3);
    ASSERT_EQ(frame.rows, 2);
    // x: int(x * 7 / 3 + 0.5) = 0, 2, 5; y: int(y * 5 / 2 + 0.5) = 0, 3.
    const int columns[] = {0, 2, 5};
    const int rows[] = {0, 3};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // at takes the row before the column, unlike SetValue above.
            const cv::Vec3b pixel = frame.at<cv::Vec3b>(y, x);
            const int expected = columns[x] + 10 * rows[y];
            EXPECT_EQ(pixel, cv::Vec3b(expected, expected, expected)) << x << "," << y;
        }
}

TEST(MovieFrame, SixteenBitSamplesShiftDownAndColourKeepsItsOrder)
{
    orbisk::ImageMono16 deep;
    deep.Allocate(2, 2);
    deep.SetValue(0, 0, 0xAB12);
    // The upper byte, 0xAB, is what remains.
    EXPECT_EQ(ReduceImage(deep, 1).at<cv::Vec3b>(0, 0), cv::Vec3b(0xAB, 0xAB, 0xAB));

    orbisk::ImageRGB8 colour;
    colour.Allocate(2, 2);
    colour.SetChannel(1, 1, 0, 200);
    colour.SetChannel(1, 1, 1, 100);
    colour.SetChannel(1, 1, 2, 50);
    EXPECT_EQ(ReduceImage(colour, 1).at<cv::Vec3b>(1, 1), cv::Vec3b(200, 100, 50));
    // The stored samples stay as they are; only their reading changes, so channel 2 with its 50
    // now comes first as red.
    colour.m_BGR = true;
    EXPECT_EQ(ReduceImage(colour, 1).at<cv::Vec3b>(1, 1), cv::Vec3b(50, 100, 200));

    // Nothing was allocated, so there are no pixels to reduce.
    EXPECT_TRUE(ReduceImage(orbisk::ImageMono8(), 2).empty());
}

TEST(MovieFrame, TitleFromTheBottomStartsAboveTheBottomEdge)
{
    AviMovieSettings settings;
    EXPECT_EQ(TitleTop(settings, 320), 5);
    settings.m_TitleFromTop = false;
    // The same distance of 5 now counts from the bottom edge: 320 - 5 = 315.
    EXPECT_EQ(TitleTop(settings, 320), 315);
}

} // namespace
} // namespace review
