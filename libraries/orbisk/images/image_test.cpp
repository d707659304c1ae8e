/*
 * Checks the image classes for 8-bit grey, 16-bit grey and three-byte colour: their state when
 * new, buffer sizes, pixel reads and the arithmetic of their writes. The colour tests start from a
 * small image with known bytes and often compare the raw buffer, so a write to a wrong byte shows
 * up. Much of the arithmetic is table-driven, with values picked at the edges where results
 * saturate, wrap or lose high bits.
 */
#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <gtest/gtest.h>

#include <array>

namespace orbisk {
namespace {

// Makes a 2 x 1 image whose first pixel holds the given bytes. The second pixel is zeroed because
// tests also write to it and compare its bytes, which need known contents.
std::unique_ptr<ImageRGB8> ColourPixel(uint8_t b0, uint8_t b1, uint8_t b2)
{
    auto image = std::make_unique<ImageRGB8>();
    image->Allocate(2, 1);
    uint8_t* p = image->GetBuffer();
    p[0] = b0;
    p[1] = b1;
    p[2] = b2;
    p[3] = p[4] = p[5] = 0;
    return image;
}

TEST(Image, ConstructorsLeaveAnEmptyImageOfTheirFormat)
{
    struct Case
    {
        std::unique_ptr<Image> image;
        int32_t pixelType;
        uint16_t channels;
        uint16_t bits;
    };
    // The last column serves both as stored bits and as significant bits, since a new image has
    // the two equal.
    Case cases[] = {{std::make_unique<ImageMono8>(), IMAGE_MONO8, 1, 8},
                    {std::make_unique<ImageMono16>(), IMAGE_MONO16, 1, 16},
                    {std::make_unique<ImageRGB8>(), IMAGE_RGB8, 3, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.image->m_PixelType, c.pixelType);
        EXPECT_EQ(c.image->m_Channels, c.channels);
        EXPECT_EQ(c.image->m_BitsPerSample, c.bits);
        EXPECT_EQ(c.image->m_SignificantBits, c.bits);
        EXPECT_EQ(c.image->GetBitsPerSample(), c.bits);
        EXPECT_EQ(c.image->m_FileFormat, FILE_FORMAT_NONE);
        EXPECT_EQ(c.image->m_Width, 0u);
        EXPECT_EQ(c.image->GetBuffer(), nullptr);
        EXPECT_EQ(c.image->GetDistortion(), nullptr);
        EXPECT_EQ(c.image->GetFileExtension(), "");
        EXPECT_EQ(c.image->m_Info, AcquisitionInfo());
    }
    EXPECT_FALSE(ImageRGB8().m_BGR);
}

TEST(Image, FileExtensionByFormat)
{
    ImageMono8 image;
    // Formats -1 and 4 lie just outside the known range and must give an empty extension.
    for (auto [format, extension] :
         {std::pair{0, "tif"}, {1, "jpg"}, {2, "png"}, {3, "bmp"}, {-1, ""}, {4, ""}}) {
        image.m_FileFormat = format;
        EXPECT_EQ(image.GetFileExtension(), extension) << format;
    }
}

TEST(Image, AllocationSizes)
{
    ImageRGB8 colour;
    // Asserted, not just expected, because the size check below means nothing if the allocation
    // failed.
    ASSERT_TRUE(colour.Allocate(640, 480));
    // 640 x 480 is 307200 pixels: three bytes each make 921600 here, two make 614400 and one makes
    // 307200 below.
    EXPECT_EQ(colour.ByteSize(), 921600u);
    ImageMono16 grey16;
    ASSERT_TRUE(grey16.Allocate(640, 480));
    EXPECT_EQ(grey16.ByteSize(), 614400u);
    ImageMono8 grey8;
    ASSERT_TRUE(grey8.Allocate(640, 480));
    EXPECT_EQ(grey8.ByteSize(), 307200u);
}

TEST(ImageRGB8, ReadsOfOnePixel)
{
    const auto image = ColourPixel(10, 20, 30);
    // (30 * 10 + 59 * 20 + 11 * 30) / 100 = 1810 / 100, truncated to 18. The mean below is 60 / 3
    // = 20, so the two reads can't be confused.
    EXPECT_EQ(image->GetValue(0, 0), 18);
    EXPECT_EQ(image->GetValueAt(0), 18);
    EXPECT_EQ(image->GetMean(0, 0), 20);
    EXPECT_EQ(image->GetMeanAt(0), 20);
    // 10 + 256 * 20 + 65536 * 30 = 1971210.
    EXPECT_EQ(image->GetRaw(0, 0), 1971210u);
    EXPECT_EQ(image->GetBlue(0, 0), 30);
    EXPECT_EQ(image->GetChannel(0, 0, 0), 10);
    EXPECT_EQ(image->GetChannel(0, 0, 1), 20);
    EXPECT_EQ(image->GetChannel(0, 0, 2), 30);
    // When reading, 5 is not a pair of bytes as it is for SetChannel; it falls back to the
    // luminance.
    EXPECT_EQ(image->GetChannel(0, 0, 5), 18);
}

TEST(ImageRGB8, ChannelSelectors)
{
    struct Case
    {
        int32_t selector;
        uint8_t b0, b1, b2;
    };
    // Selectors 7 and -1 border the valid range and must leave the pixel as it was. Each case gets
    // a new pixel, so no write carries over to the next.
    for (const Case& c :
         {Case{0, 7, 20, 30}, Case{1, 10, 7, 30}, Case{2, 10, 20, 7}, Case{3, 7, 7, 7}, Case{4, 7, 7, 30},
          Case{5, 7, 20, 7}, Case{6, 10, 7, 7}, Case{7, 10, 20, 30}, Case{-1, 10, 20, 30}}) {
        auto image = ColourPixel(10, 20, 30);
        image->SetChannel(0, 0, c.selector, 7);
        const uint8_t* p = image->GetBuffer();
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{c.b0, c.b1, c.b2}))
            << "selector " << c.selector;
    }
}

TEST(ImageRGB8, SaturatedAddUsesSelectorAndLowByteOfAmount)
{
    struct Case
    {
        int32_t selector;
        std::array<int, 3> expected;
    };
    for (const Case& c :
         {Case{2, {10, 20, 255}}, Case{5, {20, 20, 255}}, Case{3, {20, 30, 255}}, Case{7, {10, 20, 250}}}) {
        auto image = ColourPixel(10, 20, 250);
        // The low byte of 266 is 10, so 10 and 20 become 20 and 30, while 250 + 10 is capped at
        // 255. Adding the whole 266 would saturate every selected byte.
        image->AddSaturated(0, 0, c.selector, 256 + 10);
        const uint8_t* p = image->GetBuffer();
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), c.expected) << "selector " << c.selector;
    }
}

TEST(ImageRGB8, WritesByByteOffsetAndWrap)
{
    auto image = ColourPixel(10, 20, 30);
    // As a pixel index, 4 would lie outside this two-pixel image; as a byte offset it is inside.
    // The zero neighbours show that just one byte changed.
    image->SetValueAt(4, 9); // second byte of pixel 1
    EXPECT_EQ(image->GetBuffer()[3], 0);
    EXPECT_EQ(image->GetBuffer()[4], 9);
    EXPECT_EQ(image->GetBuffer()[5], 0);

    image->SetValue(0, 0, 300); // low 8 bits into all three bytes
    // 300 - 256 = 44 in each byte.
    EXPECT_EQ(image->GetRaw(0, 0), 44u + 256u * 44 + 65536u * 44);
    // The steps build on each other: 44 + 220 = 264 wraps to 8, and then 8 - 10 = -2 wraps to 254
    // in byte 1 alone.
    image->Add(0, 0, 220);
    EXPECT_EQ(image->GetChannel(0, 0, 1), 8);
    image->AddAt(1, -10);
    EXPECT_EQ(image->GetChannel(0, 0, 1), 254);

    auto inverted = ColourPixel(10, 20, 30);
    inverted->Invert(0, 0);
    EXPECT_EQ(inverted->GetRaw(0, 0), 245u + 256u * 235 + 65536u * 225);
}

TEST(ImageMono, SaturatedAndWrappingAdds)
{
    struct Case
    {
        std::unique_ptr<Image> image;
        int32_t start;
        bool saturated;
        int32_t amount;
        uint16_t expected;
    };
    // The wrapping adds give 300 - 256 = 44 and 66000 - 65536 = 464. A saturated add first cuts
    // the amount to the pixel's width, so 300 counts as 44 and gives 244, and 65536 + 5 counts as
    // 5 and gives 15.
    Case cases[] = {
        {std::make_unique<ImageMono8>(), 200, true, 100, 255},
        {std::make_unique<ImageMono8>(), 200, false, 100, 44},
        {std::make_unique<ImageMono8>(), 200, true, 300, 244}, // only the low 8 bits of the amount
        {std::make_unique<ImageMono16>(), 65000, true, 1000, 65535},
        {std::make_unique<ImageMono16>(), 65000, false, 1000, 464},
        {std::make_unique<ImageMono16>(), 10, true, 65536 + 5, 15},
    };
    for (Case& c : cases) {
        c.image->Allocate(1, 1);
        c.image->SetValue(0, 0, c.start);
        if (c.saturated)
            c.image->AddSaturated(0, 0, 0, c.amount);
        else
            c.image->Add(0, 0, c.amount);
        EXPECT_EQ(c.image->GetValue(0, 0), c.expected) << c.start << " + " << c.amount;
    }
}

TEST(ImageMono, InvertBitsAndWriteTruncation)
{
    ImageMono8 grey8;
    grey8.Allocate(2, 1);
    grey8.SetValue(0, 0, 0);
    grey8.Invert(0, 0);
    EXPECT_EQ(grey8.GetValue(0, 0), 255);
    grey8.SetValueAt(1, 0x1FF);
    EXPECT_EQ(grey8.GetValueAt(1), 0xFF);
    // A grey image has no blue of its own and returns its single value.
    EXPECT_EQ(grey8.GetBlue(1, 0), 0xFF);

    ImageMono16 grey16;
    grey16.Allocate(2, 1);
    grey16.SetValue(0, 0, 1);
    grey16.Invert(0, 0);
    EXPECT_EQ(grey16.GetValue(0, 0), 65534);
    grey16.SetValue(1, 0, 0x1234);
    // All 16 bits are significant here, so 8 bits shift by 8 and the 12 below shift by 4. Asking
    // for 20, more than there are, leaves the value whole.
    EXPECT_EQ(grey16.GetValueBits(1, 0, 8), 0x12);
    EXPECT_EQ(grey16.GetValueBits(1, 0, 16), 0x1234);
    EXPECT_EQ(grey16.GetValueBits(1, 0, 20), 0x1234);
    EXPECT_EQ(grey16.GetValueAtBits(1, 12), 0x123);
    // Pixels take two bytes, so pixel 1 starts at byte 2.
    EXPECT_EQ(grey16.GetBuffer()[2], 0x34); // little-endian in memory
    // Inversion follows the significant bits, not the storage width: the maximum is now 0x0FFF,
    // and 0x0123 becomes 0x0EDC.
    grey16.m_SignificantBits = 12;
    grey16.SetValue(1, 0, 0x0123);
    grey16.Invert(1, 0);
    EXPECT_EQ(grey16.GetValue(1, 0), 0x0FFF - 0x0123);
}

} // namespace
} // namespace orbisk
