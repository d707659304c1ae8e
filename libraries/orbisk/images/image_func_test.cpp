/*
 * Exercises the image filters of ImageFunc on small synthetic images whose expected results can be
 * worked out by hand. Uniform builds a one-value image, a method changes it, and single pixels,
 * the size and the return code are compared. A flat picture makes this simple: weights that sum to
 * 1 leave it alone, and an edge kernel turns it black. The return codes differ by method: 0 is
 * success for FilterRegion and EqualizeHistogramTiles, 1 for MedianBlurRegion and ResizeImage, and
 * -1 a refusal.
 */
#include "images/image_func.h"

#include "images/image_loader.h"
#include "images/image_mono.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

namespace orbisk {
namespace {

// The result code is dropped, so an unknown pixel type would come back as null and crash the test
// that uses it.
std::unique_ptr<Image> Uniform(int32_t pixelType, uint32_t width, uint32_t height, int32_t value)
{
    std::unique_ptr<Image> image;
    CImageLoader::CreateFilledImage(image, pixelType, FILE_FORMAT_TIFF, width, height, value);
    return image;
}

TEST(ImageFunc, KernelsAndDivisors)
{
    ImageFunc func;
    cv::Mat kernel;
    double divisor = 0;
    struct Case
    {
        int32_t type;
        double strength;
        int size;
        double divisor;
        double centre; // after division
    };
    // The strength changes type 0 alone in this table: 1.0 gives divisor 1 and centre 9, 0.0 gives
    // divisor 16 and centre 24 / 16 = 1.5.
    for (const Case& c :
         {Case{0, 1.0, 3, 1, 9}, Case{0, 0.0, 3, 16, 24.0 / 16}, Case{1, 0, 5, 179, 299.0 / 179},
          Case{2, 0, 3, 1, 0}, Case{3, 0, 3, 1, 0}, Case{4, 0, 5, 179, 59.0 / 179}}) {
        ASSERT_TRUE(func.MakeKernel(kernel, divisor, c.type, c.strength)) << c.type;
        EXPECT_EQ(kernel.rows, c.size);
        EXPECT_DOUBLE_EQ(divisor, c.divisor);
        EXPECT_DOUBLE_EQ(kernel.at<double>(c.size / 2, c.size / 2), c.centre);
        // Types 2 and 3 have a zero centre and are left out of the sum check: FilterRegion below
        // expects type 2 to turn a flat image black.
        if (c.type != 2 && c.type != 3) {
            EXPECT_NEAR(cv::sum(kernel)[0], 1.0, 1e-12) << c.type;
        }
    }
    // `kernel` still holds the last case, type 4 with 5 x 5 weights, so this reads the middle of
    // its top row.
    EXPECT_DOUBLE_EQ(kernel.at<double>(0, 2), 1.0 / 179);
    EXPECT_FALSE(func.MakeKernel(kernel, divisor, 5, 0));
}

TEST(ImageFunc, FilterRegionValidatesAndFiltersWholeImage)
{
    ImageFunc func;
    struct Case
    {
        int32_t type;
        int32_t width, height, x, y;
        int32_t result;
        uint16_t value;
    };
    // Width and height 0 select the whole image. The 10 x 10 region at (5, 5) is accepted, yet
    // both corners outside it are expected to change too: the region is checked but does not limit
    // the filter. Width 21 exceeds the 20 columns and x = -1 lies outside, so both are refused
    // with the pixels untouched.
    for (const Case& c :
         {Case{4, 0, 0, 0, 0, 0, 100}, Case{2, 0, 0, 0, 0, 0, 0}, Case{2, 10, 10, 5, 5, 0, 0},
          Case{2, 21, 10, 0, 0, -1, 100}, Case{2, 10, 10, -1, 0, -1, 100}, Case{9, 0, 0, 0, 0, -1, 100}}) {
        auto image = Uniform(IMAGE_MONO8, 20, 16, 100);
        EXPECT_EQ(func.FilterRegion(*image, c.type, 0.5, c.width, c.height, c.x, c.y), c.result) << c.type;
        EXPECT_EQ(image->GetValue(0, 0), c.value);
        EXPECT_EQ(image->GetValue(19, 15), c.value);
    }
    // 40000 needs the full unsigned 16 bits. The centre alone contributes 9 x 40000 = 360000
    // before the other weights, -8 in total, bring it back to 40000, so the sum must not be
    // clipped on the way.
    auto grey16 = Uniform(IMAGE_MONO16, 20, 16, 40000);
    EXPECT_EQ(func.FilterRegion(*grey16, 0, 1.0, 0, 0, 0, 0), 0);
    EXPECT_EQ(grey16->GetValue(10, 10), 40000);
}

TEST(ImageFunc, MedianApertures)
{
    ImageFunc func;
    struct Case
    {
        int32_t pixelType;
        int32_t aperture;
        int32_t result;
    };
    // Aperture 7 works for 8-bit pixels but not for 16-bit ones, where OpenCV's median stops at 5.
    // An even aperture and 1 are refused.
    for (const Case& c : {Case{IMAGE_MONO8, 3, 1}, Case{IMAGE_MONO8, 7, 1}, Case{IMAGE_MONO16, 5, 1},
                          Case{IMAGE_MONO16, 7, -1}, Case{IMAGE_MONO8, 4, -1}, Case{IMAGE_MONO8, 1, -1}}) {
        auto image = Uniform(c.pixelType, 20, 20, 50);
        image->SetValue(10, 10, 200); // a lone speck goes
        EXPECT_EQ(func.MedianBlurRegion(*image, c.aperture, 0, 0, 0, 0), c.result);
        EXPECT_EQ(image->GetValue(10, 10), c.result == 1 ? 50 : 200);
    }
    auto image = Uniform(IMAGE_MONO8, 20, 20, 50);
    EXPECT_EQ(func.MedianBlurRegion(*image, 3, 20, 21, 0, 0), -1);
}

TEST(ImageFunc, ResizeByFactors)
{
    ImageFunc func;
    auto image = Uniform(IMAGE_MONO8, 1000, 800, 77);
    EXPECT_EQ(func.ResizeImage(*image, 0.5, 0.5), 1);
    EXPECT_EQ(image->m_Width, 500u);
    EXPECT_EQ(image->m_Height, 400u);
    EXPECT_EQ(image->GetValue(499, 399), 77);
    auto colour = Uniform(IMAGE_RGB8, 10, 10, 5);
    EXPECT_EQ(func.ResizeImage(*colour, 2.0, 1.5), 1);
    EXPECT_EQ(colour->m_Width, 20u);
    EXPECT_EQ(colour->m_Height, 15u);
    // 5 x 0x010101 is 0x050505, the value 5 in each of the three channels.
    EXPECT_EQ(colour->GetRaw(19, 14), 5u * 0x010101u);
    EXPECT_EQ(func.ResizeImage(*colour, 0.0, 1.0), -1);
    EXPECT_EQ(colour->m_Width, 20u);
    // 10 x 1.56 = 15.6: OpenCV rounds to 16, and the pixels must come along.
    auto odd = Uniform(IMAGE_MONO8, 10, 10, 77);
    EXPECT_EQ(func.ResizeImage(*odd, 1.56, 1.56), 1);
    EXPECT_EQ(odd->m_Width, 16u);
    EXPECT_EQ(odd->m_Height, 16u);
    EXPECT_EQ(odd->GetValue(15, 15), 77);
    EXPECT_EQ(odd->GetValue(0, 0), 77);
}

TEST(ImageFunc, EqualizeHistogramTiles)
{
    ImageFunc func;
    struct Case
    {
        int32_t strength;
        int32_t fill;
        uint16_t counted;
    };
    for (const Case& c : {Case{0, 90, 90}, Case{255, 90, 255}, Case{255, 0, 0}}) {
        std::unique_ptr<Image> image = Uniform(IMAGE_MONO8, 1000, 1000, c.fill);
        EXPECT_EQ(func.EqualizeHistogramTiles(image, c.strength, 255, 64, 64), 0);
        EXPECT_EQ(image->GetValue(0, 0), c.counted);
        EXPECT_EQ(image->GetValue(500, 700), c.counted);
        EXPECT_EQ(image->GetValue(959, 959), c.counted);
        // 1000 / 64 leaves 15 whole tiles, 15 x 64 = 960 pixels, so 959 is the last coordinate
        // treated and 960 the first one kept.
        EXPECT_EQ(image->GetValue(960, 10), c.fill); // beyond the 15 whole tiles
        EXPECT_EQ(image->GetValue(10, 999), c.fill);
    }

    // Colour converts to grey first; a varied image keeps its black pixels.
    std::unique_ptr<Image> colour = Uniform(IMAGE_RGB8, 128, 128, 0);
    // x starts at 1 so that column 0 stays black, while the rest takes values from 1 to 200.
    for (int32_t y = 0; y < 128; ++y) {
        for (int32_t x = 1; x < 128; ++x)
            colour->SetValue(x, y, (x * 7 + y) % 200 + 1);
    }
    EXPECT_EQ(func.EqualizeHistogramTiles(colour, 255, 255, 32, 32), 0);
    EXPECT_EQ(colour->m_PixelType, IMAGE_MONO8);
    for (int32_t y = 0; y < 128; ++y)
        EXPECT_EQ(colour->GetValue(0, y), 0);

    // At 30 x 30 not one 64 x 64 tile fits, which counts as success with nothing changed.
    std::unique_ptr<Image> small = Uniform(IMAGE_MONO8, 30, 30, 90);
    EXPECT_EQ(func.EqualizeHistogramTiles(small, 255, 255, 64, 64), 0);
    EXPECT_EQ(small->GetValue(5, 5), 90);
}

} // namespace
} // namespace orbisk
