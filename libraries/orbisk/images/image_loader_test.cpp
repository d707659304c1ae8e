/*
 * Checks the static helpers of CImageLoader that create, copy, crop, border and convert images in
 * memory, without any files. A numbered image gives every pixel a value that reveals its position,
 * so a crop or border that is off by one shows up as a wrong number. The helpers hand their result
 * back through a unique_ptr, replacing whatever it held, and the tests reuse one pointer across
 * calls to cover that.
 */
#include "images/image_loader.h"

#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

// Pixel (x, y) gets x + 10 * y, so (3, 2) holds 23. Values stay distinct while the width is at
// most 10; wider images repeat numbers, and those above 255 need 16-bit samples.
std::unique_ptr<Image> Numbered(int32_t pixelType, uint32_t width, uint32_t height)
{
    std::unique_ptr<Image> image;
    CImageLoader::CreateFilledImage(image, pixelType, FILE_FORMAT_TIFF, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            image->SetValue(static_cast<int32_t>(x), static_cast<int32_t>(y),
                            static_cast<int32_t>(x + 10 * y));
    }
    return image;
}

// CreateImage returns 1 whether or not the type has a class, so the pointer is what tells success.
// IMAGE_RGB16 has none, and the image held before is dropped, leaving null.
TEST(CImageLoader, CreateImageByPixelType)
{
    std::unique_ptr<Image> image;
    for (int32_t type : {IMAGE_MONO8, IMAGE_MONO16, IMAGE_RGB8}) {
        EXPECT_EQ(CImageLoader::CreateImage(image, type), 1);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_PixelType, type);
    }
    EXPECT_EQ(CImageLoader::CreateImage(image, IMAGE_RGB16), 1);
    EXPECT_EQ(image, nullptr);

    EXPECT_EQ(CImageLoader::CreateFilledScaledImage(image, IMAGE_MONO8, FILE_FORMAT_JPEG, 8, 6, 500, 250, 3),
              0);
    EXPECT_EQ(image->m_FileFormat, FILE_FORMAT_JPEG);
    EXPECT_EQ(image->GetValue(7, 5), 3);
    ASSERT_NE(image->GetDistortion(), nullptr);
    // The vertical scale is 1000 / 250 = 4.
    EXPECT_DOUBLE_EQ(image->GetDistortion()->GetScaleY(), 4.0);
}

// The copy has its own buffer and takes over the channel order, significant bits, acquisition
// record, format and distortion. Copying from null is not an error: it returns 0 and clears the
// destination.
TEST(CImageLoader, CopyIsDeepAndCarriesTheDescription)
{
    std::unique_ptr<Image> source = Numbered(IMAGE_RGB8, 4, 3);
    static_cast<ImageRGB8&>(*source).m_BGR = true;
    source->m_SignificantBits = 7;
    source->m_Info.m_Gain = 12;
    std::unique_ptr<Image> copy;
    ASSERT_EQ(CImageLoader::CopyImage(copy, source.get()), 0);
    EXPECT_NE(copy->GetBuffer(), source->GetBuffer());
    EXPECT_EQ(std::memcmp(copy->GetBuffer(), source->GetBuffer(), source->ByteSize()), 0);
    EXPECT_TRUE(static_cast<ImageRGB8&>(*copy).m_BGR);
    EXPECT_EQ(copy->m_SignificantBits, 7);
    EXPECT_EQ(copy->m_Info, source->m_Info);
    EXPECT_EQ(copy->m_FileFormat, FILE_FORMAT_TIFF);
    EXPECT_NE(copy->GetDistortion(), nullptr);

    EXPECT_EQ(CImageLoader::CopyImage(copy, nullptr), 0);
    EXPECT_EQ(copy, nullptr);
}

TEST(CImageLoader, CopyRegionNormalisesTheRectangle)
{
    std::unique_ptr<Image> source = Numbered(IMAGE_MONO16, 40, 50);
    // Left and right are given in the wrong order, as are top and bottom. The call sorts the
    // caller's rectangle in place to 10, 20, 30, 40, which makes the region 20 by 20.
    ImageRect rect{30, 40, 10, 20};
    std::unique_ptr<Image> region;
    ASSERT_EQ(CImageLoader::CopyImageRegion(region, source.get(), &rect), 0);
    EXPECT_EQ(rect, (ImageRect{10, 20, 30, 40}));
    EXPECT_EQ(region->m_Width, 20u);
    EXPECT_EQ(region->m_Height, 20u);
    EXPECT_EQ(region->GetValue(0, 0), 10 + 10 * 20);
    // The right and bottom edges are exclusive, so the last pixel comes from source (29, 39): 29 +
    // 390 = 419.
    EXPECT_EQ(region->GetValue(19, 19), 29 + 10 * 39);

    std::unique_ptr<Image> colour = Numbered(IMAGE_RGB8, 4, 4);
    colour->SetChannel(2, 1, 1, 99);
    ImageRect inner{1, 1, 3, 3};
    ASSERT_EQ(CImageLoader::CopyImageRegion(region, colour.get(), &inner), 0);
    // Region (1, 0) is source (2, 1), whose numbered value is 12. Only channel 1 was overwritten
    // with 99, so channel 0 must still be 12.
    EXPECT_EQ(region->GetChannel(1, 0, 1), 99);
    EXPECT_EQ(region->GetChannel(1, 0, 0), 12);
}

TEST(CImageLoader, CopyWithBorder)
{
    std::unique_ptr<Image> source = Numbered(IMAGE_MONO8, 4, 3);
    // Here the rectangle holds margin widths, not edges: left 1, top 2, right 3, bottom 4. The 4
    // by 3 source grows to 1 + 4 + 3 = 8 wide and 2 + 3 + 4 = 9 high.
    const ImageRect margins{1, 2, 3, 4};
    std::unique_ptr<Image> bordered;
    ASSERT_EQ(CImageLoader::CopyImageWithBorder(bordered, source.get(), &margins, 9), 0);
    EXPECT_EQ(bordered->m_Width, 8u);
    EXPECT_EQ(bordered->m_Height, 9u);
    for (int32_t y = 0; y < 9; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(bordered->GetValue(x, y), inside ? (x - 1) + 10 * (y - 2) : 9) << x << "," << y;
        }
    }
    // Null margins mean no border, which leaves a plain copy.
    ASSERT_EQ(CImageLoader::CopyImageWithBorder(bordered, source.get(), nullptr, 9), 0);
    EXPECT_EQ(bordered->m_Width, 4u);
    EXPECT_EQ(bordered->GetValue(3, 2), 23);
}

TEST(CImageLoader, Conversions)
{
    std::unique_ptr<Image> image;
    CImageLoader::CreateFilledScaledImage(image, IMAGE_MONO16, FILE_FORMAT_TIFF, 2, 1, 400, 300, 0x1234);
    image->m_Info.m_Gain = 5;
    ASSERT_EQ(CImageLoader::ConvertToMono8(image), 0);
    EXPECT_EQ(image->m_PixelType, IMAGE_MONO8);
    // The top 8 of the 16 bits are kept, so 0x1234 becomes 0x12.
    EXPECT_EQ(image->GetValue(1, 0), 0x12);
    EXPECT_EQ(image->m_Info.m_Gain, 0); // a fresh record apart from the scales
    EXPECT_EQ(image->m_Info.m_XScale, 400);
    EXPECT_EQ(image->m_FileFormat, FILE_FORMAT_TIFF);
    // An image that is already 8-bit grey is left alone, so pointers to it stay valid. A real
    // conversion puts a new image in its place.
    Image* same = image.get();
    ASSERT_EQ(CImageLoader::ConvertToMono8(image), 0);
    EXPECT_EQ(image.get(), same);

    ASSERT_EQ(CImageLoader::ConvertToRGB8(image), 0);
    EXPECT_EQ(image->m_PixelType, IMAGE_RGB8);
    // Grey is repeated in all three channels, which gives 0x121212.
    EXPECT_EQ(image->GetRaw(0, 0), 0x12u * 0x010101u);
    EXPECT_EQ(image->GetDistortion(), nullptr);

    std::unique_ptr<Image> colour;
    CImageLoader::CreateFilledImage(colour, IMAGE_RGB8, FILE_FORMAT_JPEG, 1, 1, 0);
    colour->SetChannel(0, 0, 0, 10);
    colour->SetChannel(0, 0, 1, 20);
    colour->SetChannel(0, 0, 2, 30);
    ASSERT_EQ(CImageLoader::ConvertToMono8(colour), 0);
    // The result is a weighted sum and not the plain average of 20. The usual weights for red,
    // green and blue give 0.299 * 10 + 0.587 * 20 + 0.114 * 30 = 18.15, stored as 18.
    EXPECT_EQ(colour->GetValue(0, 0), 18);
}

TEST(StringToUpper, RaisesAsciiLettersOnly)
{
    // The digit, the punctuation and the byte 0xE4, which lies outside ASCII, pass unchanged,
    // while the z after it is still raised.
    EXPECT_EQ(StringToUpper("tif"), "TIF");
    EXPECT_EQ(StringToUpper("a1.b_\xe4z"), "A1.B_\xe4Z");
}

} // namespace
} // namespace orbisk
