#include "tracking/image_profile_analyzer.h"

#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace orbisk {
namespace {

constexpr int kFrameWidth = 700;
constexpr int kFrameHeight = 900;

// A light frame; shapes are drawn dark or bright on it.
struct Frame
{
    ImageMono8 image;
    Frame()
    {
        image.Allocate(kFrameWidth, kFrameHeight);
        Fill(0, 0, kFrameWidth, kFrameHeight, 150);
    }
    void Fill(int x0, int y0, int x1, int y1, int value)
    {
        for (int y = std::max(y0, 0); y < std::min(y1, kFrameHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kFrameWidth); ++x)
                image.SetValue(x, y, value);
    }
};

// The analyzer over a region of 280 x 590 pixels: scale 0.05, bands of 60
// pixels 150 apart, a search 590 pixels high centred on row 395.
ImageProfileAnalyzer Analyzer(const Image& image)
{
    ImageProfileAnalyzer analyzer;
    analyzer.m_Left = 100;
    analyzer.m_Top = 100;
    analyzer.m_Right = 380;
    analyzer.m_Bottom = 690;
    analyzer.SetScaleFromRegion();
    analyzer.m_Image = &image;
    return analyzer;
}

TEST(ImageProfileAnalyzer, ScaleFromTheRegion)
{
    ImageProfileAnalyzer reference;
    reference.m_Right = 5590;
    reference.m_Bottom = 11800;
    reference.SetScaleFromRegion();
    EXPECT_EQ(reference.m_Scale, 1.0);
    EXPECT_EQ(reference.m_Window, 1200);
    EXPECT_EQ(reference.m_Gap, 3000);
    EXPECT_EQ(reference.m_HalfHeight, 5900);
    EXPECT_EQ(reference.m_ScaledWidth, 5590);
    EXPECT_EQ(reference.m_CentreY, 5900);
    EXPECT_EQ(reference.m_PositionX, 600);
    EXPECT_EQ(reference.m_BandStepA, 8);
    EXPECT_EQ(reference.m_BandStepB, 8);

    Frame frame;
    const ImageProfileAnalyzer small = Analyzer(frame.image);
    EXPECT_EQ(small.m_Window, 60);
    EXPECT_EQ(small.m_Gap, 150);
    EXPECT_EQ(small.m_CentreY, 395);
    EXPECT_EQ(small.m_PositionX, 130);
    // A window below 80 pixels takes bands of 4.
    EXPECT_EQ(small.m_BandStepA, 4);
    EXPECT_EQ(small.m_BandStepB, 4);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    small.GetSearchWindow(left, top, right, bottom);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 380);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(bottom, 690);
}

TEST(ImageProfileAnalyzer, AnglesAccumulateOverThePeriod)
{
    ImageProfileAnalyzer analyzer;
    EXPECT_DOUBLE_EQ(analyzer.AccumulateAngle(10), 10);
    EXPECT_DOUBLE_EQ(analyzer.AccumulateAngle(28), -2);
    EXPECT_DOUBLE_EQ(analyzer.AccumulateAngle(2), 2);
    analyzer.m_PositionX = 130;
    analyzer.m_ReferencePosition = 120;
    analyzer.m_Scale = 0.5;
    EXPECT_DOUBLE_EQ(analyzer.Displacement(), 20);
    EXPECT_DOUBLE_EQ(analyzer.m_Displacement, 20);
}

TEST(ImageProfileAnalyzer, MeasurementsWithoutAnImage)
{
    ImageProfileAnalyzer analyzer;
    EXPECT_EQ(analyzer.PeakPosition(), -1);
    EXPECT_EQ(analyzer.MeanEdgePosition(), -1);
    EXPECT_EQ(analyzer.EdgeAngle(), -1);
}

// Two dark bands of the window's width, the gap apart: the position of the
// first band's middle, moving with the bands.
TEST(ImageProfileAnalyzer, BandPairPosition)
{
    for (int left : {120, 127, 150}) {
        Frame frame;
        frame.Fill(left, 0, left + 60, kFrameHeight, 30);
        frame.Fill(left + 210, 0, left + 270, kFrameHeight, 30);
        ImageProfileAnalyzer analyzer = Analyzer(frame.image);
        EXPECT_NEAR(analyzer.PeakPosition(), left + 29.5, 1.0) << left;
    }
}

// A dark band over most of the search height (its top edge in the first 200
// rows, its bottom edge in the last 200): its vertical centre.
TEST(ImageProfileAnalyzer, DarkBandCentre)
{
    for (int top : {120, 131, 162}) {
        Frame frame;
        frame.Fill(0, top, kFrameWidth, top + 530, 20);
        const ImageProfileAnalyzer analyzer = Analyzer(frame.image);
        EXPECT_NEAR(analyzer.MeanEdgePosition(), top + 264.5, 1.0) << top;
    }
}

// A bright line on a dark ground, 295 sin(a) below the centre row, reads as a
// tilt of -a. (The scan's mean is taken over more rows than it sums, so only a
// dark ground stays below it.)
TEST(ImageProfileAnalyzer, BrightLineTilt)
{
    for (double degrees : {0.0, 10.0, -6.0}) {
        Frame frame;
        frame.Fill(0, 0, kFrameWidth, kFrameHeight, 5);
        const int row = static_cast<int>(std::lround(395 + 295.3 * std::sin(degrees * M_PI / 180)));
        frame.Fill(0, row - 3, kFrameWidth, row + 4, 220);
        frame.Fill(0, 600, kFrameWidth, 607, 220); // a second line below: the last band is never taken
        const ImageProfileAnalyzer analyzer = Analyzer(frame.image);
        EXPECT_NEAR(analyzer.EdgeAngle(), -degrees, 0.5) << degrees;
    }
    // Without two lines there is nothing to tell: the last angle stays.
    Frame flat;
    ImageProfileAnalyzer analyzer = Analyzer(flat.image);
    analyzer.m_LastAngle = 4.5;
    EXPECT_EQ(analyzer.EdgeAngle(), 4.5);
}

std::unique_ptr<ImageRGB8> LineImage(int top, int bottom)
{
    auto image = std::make_unique<ImageRGB8>();
    image->Allocate(120, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 120; ++x)
            for (int c = 0; c < 3; ++c)
                image->SetChannel(x, y, c, y >= top && y < bottom ? 40 : 200);
    return image;
}

TEST(ImageProfileLineEdges, EdgesOfADarkLine)
{
    const auto image = LineImage(70, 100);
    const std::vector<EdgePair> pairs = ImageProfileFindLineEdges(*image, {{30, 20}, {80, 40}}, 180, 5);
    ASSERT_EQ(pairs.size(), 2u);
    for (const EdgePair& pair : pairs) {
        EXPECT_EQ(pair.first.y, 70);
        EXPECT_EQ(pair.second.y, 100);
    }
    EXPECT_EQ(pairs[1].first.x, 80);
    std::vector<double> widths;
    double mean = 0;
    ImageProfileLineWidths(pairs, 1.0, widths, mean);
    EXPECT_EQ(widths, (std::vector<double>{30, 30}));
    EXPECT_EQ(mean, 30);

    // A flat column: both edges at the first row + 5, width 0.
    const auto flat = LineImage(300, 300);
    const std::vector<EdgePair> none = ImageProfileFindLineEdges(*flat, {{30, 20}}, 180, 5);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].first.y, 25);
    EXPECT_EQ(none[0].second.y, 25);
    // No lines and lines too short for the step give nothing.
    EXPECT_TRUE(ImageProfileFindLineEdges(*image, {}, 180, 5).empty());
    EXPECT_TRUE(ImageProfileFindLineEdges(*image, {{30, 175}}, 180, 5).empty());
}

// The control program records grey frames: they give the edges of their
// colour copies, at 8 and 16 bits.
TEST(ImageProfileLineEdges, GreyFramesGiveTheEdgesOfTheirColourCopies)
{
    const auto colour = LineImage(70, 100);
    ImageMono8 grey8;
    ImageMono16 grey16;
    grey8.Allocate(120, 200);
    grey16.Allocate(120, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 120; ++x) {
            grey8.SetChannel(x, y, 0, colour->GetChannel(x, y, 0));
            grey16.SetChannel(x, y, 0, static_cast<uint16_t>(colour->GetChannel(x, y, 0) * 257));
        }
    const std::vector<CnPixelLoc> lines = {{30, 20}, {80, 40}, {119, 0}};
    const std::vector<EdgePair> expected = ImageProfileFindLineEdges(*colour, lines, 180, 5);
    ASSERT_EQ(expected.size(), 3u);
    for (const Image* grey : {static_cast<const Image*>(&grey8), static_cast<const Image*>(&grey16)}) {
        const std::vector<EdgePair> pairs = ImageProfileFindLineEdges(*grey, lines, 180, 5);
        ASSERT_EQ(pairs.size(), expected.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].first.y, expected[i].first.y) << i;
            EXPECT_EQ(pairs[i].second.y, expected[i].second.y) << i;
            EXPECT_EQ(pairs[i].first.x, expected[i].first.x) << i;
        }
    }
}

TEST(ImageProfileLineEdges, WidthsAtAScale)
{
    std::vector<double> widths;
    double mean = -1;
    ImageProfileLineWidths({{{7, 100}, {7, 130}}}, 0.5, widths, mean);
    EXPECT_EQ(widths, (std::vector<double>{15}));
    EXPECT_EQ(mean, 15);
    ImageProfileLineWidths({}, 0.5, widths, mean);
    EXPECT_TRUE(widths.empty());
    EXPECT_EQ(mean, 0);
}

} // namespace
} // namespace orbisk
