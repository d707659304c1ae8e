/*
 * Checks the marker quality measures on small matrices whose entropy, mean and deviation can be
 * worked out by hand, and on a rendered speckle window where only bounds are known. The clipping
 * test uses an image that is dark on the left and bright from column 50 on, so the mean tells
 * which columns were read.
 */
#include "tracking/marker_quality.h"
#include "tracking/speckle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbisk {
namespace {

TEST(MarkerQuality, HistogramEntropyInBits)
{
    EXPECT_EQ(OpenCVHistogramEntropy(cv::Mat(8, 8, CV_8UC1, cv::Scalar(7))), 0);
    cv::Mat halves(8, 8, CV_8UC1, cv::Scalar(3));
    // Two values, each on half of the pixels, carry exactly one bit; four equally frequent values
    // below carry two.
    halves(cv::Range(0, 4), cv::Range::all()).setTo(200);
    EXPECT_DOUBLE_EQ(OpenCVHistogramEntropy(halves), 1);
    cv::Mat quarters(8, 8, CV_8UC1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            quarters.at<uchar>(y, x) = static_cast<uchar>(x % 4);
    EXPECT_DOUBLE_EQ(OpenCVHistogramEntropy(quarters), 2);
    EXPECT_EQ(OpenCVHistogramEntropy(cv::Mat()), 0);
}

// A window of 20 dark and 21 bright columns: the entropy of that split, the
// deviation of its two values, and a self-similarity well below a speckle's.
TEST(MarkerQuality, MeasuresOfKnownWindows)
{
    // The levels become 0 and 10 after the scaling by 1/16, and the median leaves a straight edge
    // in place, so the split of 20 to 21 columns survives.
    cv::Mat split(41, 41, CV_8UC1, cv::Scalar(0));
    split(cv::Range::all(), cv::Range(20, 41)).setTo(160);
    const MarkerQuality q = OpenCVMarkerQuality(split);
    const double p = 20.0 / 41, r = 21.0 / 41;
    EXPECT_NEAR(q.entropy, -(p * std::log2(p) + r * std::log2(r)), 1e-12);
    EXPECT_NEAR(q.deviation, 160 * std::sqrt(p * r), 1e-9);

    const testing::SpeckleField field(41, 41, 40, 5, 1.5);
    const std::vector<uint8_t> speckle = field.Render(41, 41);
    // cv::Mat takes a non-const pointer and borrows the memory, so `speckle` must outlive it.
    const MarkerQuality textured =
        OpenCVMarkerQuality(cv::Mat(41, 41, CV_8UC1, const_cast<uint8_t*>(speckle.data())));
    EXPECT_GT(textured.entropy, 1.0);
    EXPECT_GT(textured.deviation, 10);
    EXPECT_GT(textured.selfSimilarity, 0.3);
    EXPECT_LT(textured.selfSimilarity, 1.0);
}

TEST(MarkerQuality, WindowsAreClippedToTheImage)
{
    std::vector<uint8_t> pixels(100 * 80, 50);
    for (int y = 0; y < 80; ++y)
        for (int x = 50; x < 100; ++x)
            pixels[static_cast<size_t>(y) * 100 + x] = 150;
    const auto image = testing::MonoImage(pixels, 100, 80);
    double mean = 0, deviation = 0;
    // Columns 40 to 60 are read: 10 dark ones and 11 bright ones.
    OpenCVRegionMeanStdDev(*image, 50, 40, 10, 10, mean, deviation);
    EXPECT_NEAR(mean, (10 * 50 + 11 * 150) / 21.0, 1e-9);
    // Half outside: the inside part, all bright.
    OpenCVRegionMeanStdDev(*image, 99, 79, 5, 5, mean, deviation);
    EXPECT_EQ(mean, 150);
    EXPECT_EQ(deviation, 0);
    OpenCVRegionMeanStdDev(*image, 300, 40, 5, 5, mean, deviation);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(deviation, 0);

    // The score starts at 0.7 to show that it is overwritten with 0 when the window misses the
    // image.
    CfPixelF outside{-90, 40, 0.7};
    const MarkerQuality none = OpenCVMeasureMarkerAt(*image, 20, 20, outside);
    EXPECT_EQ(none.entropy, 0);
    EXPECT_EQ(outside.score, 0);
    CfPixelF edge{50, 40, 0};
    // Columns 30 to 70 split into 20 dark and 21 bright, which is just under one bit.
    const MarkerQuality q = OpenCVMeasureMarkerAt(*image, 20, 20, edge);
    EXPECT_GT(q.entropy, 0.9);
    EXPECT_EQ(edge.score, q.entropy);
}

} // namespace
} // namespace orbisk
