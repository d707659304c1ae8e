#include "tracking/opencv_match.h"
#include "tracking/speckle_fixture.h"

#include "images/image_rgb8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbisk {
namespace {

using testing::MonoImage;
using testing::SpeckleField;

constexpr int kMatchImageSize = 240;
const MarkerWindowSizes kSizes{20, 20, 12, 12};

cv::Mat Matrix(const std::vector<uint8_t>& pixels)
{
    return cv::Mat(kMatchImageSize, kMatchImageSize, CV_8UC1, const_cast<uint8_t*>(pixels.data()));
}

CfPixelF PixelAt(double x, double y)
{
    return {static_cast<float>(x), static_cast<float>(y), 0};
}

class OpenCvMatchTest : public ::testing::Test
{
protected:
    const SpeckleField field{kMatchImageSize, kMatchImageSize, 3600, 17, 1.8};
    const std::vector<uint8_t> reference = field.Render(kMatchImageSize, kMatchImageSize);
};

// Up to the parabola's fit through unequal neighbours of the peak.
TEST_F(OpenCvMatchTest, IdenticalImagesGiveThePointBackWithScoreOne)
{
    const auto image = MonoImage(reference, kMatchImageSize, kMatchImageSize);
    for (const CfPixelF& p : {PixelAt(120, 120), PixelAt(60.7, 170.2), PixelAt(180, 45)}) {
        CfPixelF result;
        EXPECT_EQ(OpenCVTrackPoint(*image, *image, kSizes, p, p, result), 0);
        EXPECT_NEAR(result.x, std::trunc(p.x), 0.02);
        EXPECT_NEAR(result.y, std::trunc(p.y), 0.02);
        EXPECT_NEAR(result.score, 1.0, 1e-6);
    }
}

// Shifts by fractions of a pixel, and a stretch met with the scaled template,
// are recovered within a tenth of a pixel.
TEST_F(OpenCvMatchTest, ShiftsAndStretchesAreFoundWithinATenthOfAPixel)
{
    for (const auto& [dx, dy] :
         std::vector<std::pair<double, double>>{{2.3, -1.7}, {-4.55, 0.35}, {0.5, 6.25}}) {
        const auto moved = field.Render(kMatchImageSize, kMatchImageSize, dx, dy);
        CfPixelF result;
        EXPECT_EQ(OpenCVMatchTemplate(Matrix(reference), Matrix(moved), kSizes, PixelAt(110, 130),
                                      PixelAt(110, 130), result),
                  0);
        EXPECT_NEAR(result.x, 110 + dx, 0.1) << dx;
        EXPECT_NEAR(result.y, 130 + dy, 0.1) << dy;
    }
    // Stretched by 10 % in x about the centre: a marker 60 pixels right of it moves 6 pixels.
    const auto stretched = field.Render(kMatchImageSize, kMatchImageSize, 0, 0, 1.1, 0, 0, 1.0, 120, 120);
    for (double x : {60.0, 180.0}) {
        CfPixelF scaled;
        EXPECT_EQ(OpenCVMatchTemplateScaled(Matrix(reference), Matrix(stretched), kSizes, PixelAt(x, 120),
                                            PixelAt(x, 120), 1.1, 1.0, scaled),
                  0);
        EXPECT_NEAR(scaled.x, 120 + (x - 120) * 1.1, 0.1) << x;
        EXPECT_NEAR(scaled.y, 120, 0.1) << x;
        EXPECT_GT(scaled.score, 0.95);
    }
}

TEST_F(OpenCvMatchTest, WindowsAtTheBorderAreClippedAndNeverThrow)
{
    const cv::Mat m = Matrix(reference);
    CfPixelF result;
    // The search window runs past the left and top edges: two bounds clipped.
    EXPECT_EQ(OpenCVMatchTemplate(m, m, kSizes, PixelAt(25, 26), PixelAt(25, 26), result), 2);
    EXPECT_NEAR(result.x, 25, 0.02);
    EXPECT_NEAR(result.score, 1.0, 1e-6);
    // A template or a window that cannot be cut: the point is kept with score 0.
    for (const auto& [from, to] :
         std::vector<std::pair<CfPixelF, CfPixelF>>{{PixelAt(10, 120), PixelAt(120, 120)},
                                                    {PixelAt(120, 120), PixelAt(-80, 120)},
                                                    {PixelAt(120, 120), PixelAt(120, 500)},
                                                    {PixelAt(235, 230), PixelAt(120, 120)}}) {
        EXPECT_EQ(OpenCVMatchTemplate(m, m, kSizes, from, to, result), kMarkerWindowLeftImage);
        EXPECT_EQ(result.x, to.x);
        EXPECT_EQ(result.y, to.y);
        EXPECT_EQ(result.score, 0);
        EXPECT_EQ(OpenCVMatchTemplateScaled(m, m, kSizes, from, to, 1.1, 0.96, result),
                  kMarkerWindowLeftImage);
    }
    // A template without half sizes has no scale; a stretch that is no number none either.
    EXPECT_EQ(
        OpenCVMatchTemplateScaled(m, m, {0, 5, 3, 3}, PixelAt(120, 120), PixelAt(120, 120), 1.1, 1, result),
        kMarkerWindowLeftImage);
    EXPECT_EQ(OpenCVMatchTemplateScaled(m, m, kSizes, PixelAt(120, 120), PixelAt(120, 120), NAN, 1, result),
              kMarkerWindowLeftImage);
}

TEST(OpenCvClampWindow, CountsTheBoundsItMoves)
{
    struct Case
    {
        int rowStart, rowEnd, columnStart, columnEnd, changed;
    };
    for (const Case& c :
         {Case{0, 10, 0, 20, 0}, Case{-3, 10, 5, 25, 2}, Case{-1, 11, -2, 21, 4}, Case{2, 9, 3, 20, 0}}) {
        int rs = c.rowStart, re = c.rowEnd, cs = c.columnStart, ce = c.columnEnd;
        EXPECT_EQ(OpenCVClampWindow(rs, re, cs, ce, 20, 10), c.changed);
        EXPECT_GE(rs, 0);
        EXPECT_LE(re, 10);
        EXPECT_GE(cs, 0);
        EXPECT_LE(ce, 20);
    }
}

TEST(OpenCvSubPixelPeak, ParabolaAndPlateau)
{
    cv::Point2d vertex;
    ParabolaVertex(vertex, {-1, 0}, {0, 1}, {1, 0});
    EXPECT_DOUBLE_EQ(vertex.x, 0);
    EXPECT_DOUBLE_EQ(vertex.y, 1);
    ParabolaVertex(vertex, {1, 3}, {2, 4}, {3, 1}); // y = -2x^2 + 7x - 2
    EXPECT_DOUBLE_EQ(vertex.x, 1.75);
    EXPECT_DOUBLE_EQ(vertex.y, 4.125);

    // y = 1 - (x - 0.3)^2 sampled at whole positions: the peak is found at 0.3.
    cv::Mat match(5, 5, CV_32F, cv::Scalar(0));
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            match.at<float>(y, x) = static_cast<float>(1 - (x - 2.3) * (x - 2.3) - (y - 1.8) * (y - 1.8));
    cv::Point2d peak;
    EXPECT_EQ(OpenCVSubPixelPeak(peak, match, {2, 2}), 0);
    EXPECT_NEAR(peak.x, 2.3, 1e-5);
    EXPECT_NEAR(peak.y, 1.8, 1e-5);

    // A plateau wider than two samples keeps the integer peak.
    cv::Mat flat(5, 7, CV_32F, cv::Scalar(0.9));
    EXPECT_EQ(OpenCVSubPixelPeak(peak, flat, {3, 2}), 1);
    EXPECT_EQ(peak, cv::Point2d(3, 2));
    // A peak on the result's edge has no neighbour there.
    EXPECT_EQ(OpenCVSubPixelPeak(peak, match, {0, 2}), 1);
    EXPECT_EQ(peak, cv::Point2d(0, 2));
}

TEST(GreyMatrix, ColourAnd16BitImagesBecome8BitGrey)
{
    ImageRGB8 colour;
    colour.Allocate(4, 3);
    colour.SetChannel(1, 1, 0, 30);
    colour.SetChannel(1, 1, 1, 60);
    colour.SetChannel(1, 1, 2, 90);
    const cv::Mat grey = GreyMatrix(colour);
    ASSERT_EQ(grey.type(), CV_8UC1);
    EXPECT_EQ(grey.size(), cv::Size(4, 3));
    EXPECT_GT(grey.at<uchar>(1, 1), 0);

    ImageMono16 wide;
    wide.Allocate(2, 2);
    wide.m_SignificantBits = 12;
    wide.SetValue(1, 0, 4000);
    const cv::Mat reduced = GreyMatrix(wide);
    ASSERT_EQ(reduced.type(), CV_8UC1);
    EXPECT_EQ(reduced.at<uchar>(0, 1), 250);
}

} // namespace
} // namespace orbisk
