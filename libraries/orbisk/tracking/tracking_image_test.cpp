/*
 * Checks that a view agrees with its source image on size, samples and mapping, for grey and for
 * colour input. A last test runs the preprocessing and checks that the image size survives it.
 */
#include "tracking/tracking_image.h"
#include "tracking/tracking_preprocess.h"

#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(TrackingImage, GreyImagesAreReadAtTenBitsThroughTheirMapping)
{
    ImageMono16 image;
    image.Allocate(8, 6);
    image.Fill(0);
    image.SetValue(3, 2, 0x1234);
    image.m_Info.m_XScale = 500; // 0.5 pixels per unit: 2 units per pixel
    image.m_Info.m_YScale = 250;
    // Has to come before the view is made, because FromImage copies the mapping only once.
    image.UpdateDistortion();
    const TrackingImage view = TrackingImage::FromImage(image);
    EXPECT_EQ(view.Width(), 8);
    EXPECT_EQ(view.Height(), 6);
    // 0x1234 is 4660, and dropping 6 of 16 bits leaves 72.
    EXPECT_EQ(view.Value(3, 2), 0x1234 >> 6);
    EXPECT_DOUBLE_EQ(view.PixelSizeX(), 2.0);
    EXPECT_DOUBLE_EQ(view.PixelSizeY(), 4.0);
    // Negative, zero and fractional positions, so an error in offset or scale would show.
    for (double x : {-7.0, 0.0, 3.5}) {
        EXPECT_DOUBLE_EQ(view.PhysicalToPixelX(x), image.GetDistortion()->PhysicalToPixelX(x));
        EXPECT_DOUBLE_EQ(view.PixelToPhysicalY(x), image.GetDistortion()->PixelToPhysicalY(x));
    }
    EXPECT_EQ(view.PhysicalLeft(), image.GetPhysicalLeft());
    EXPECT_EQ(view.PhysicalBottom(), image.GetPhysicalBottom());
    EXPECT_EQ(view.PhysicalToPixelIndex(-2, 4), image.PhysicalToPixelIndex(-2, 4));
}

TEST(TrackingImage, ColourImagesAreReadAsLuminance)
{
    ImageRGB8 image;
    image.Allocate(2, 1);
    image.SetChannel(1, 0, 0, 10);
    image.SetChannel(1, 0, 1, 20);
    image.SetChannel(1, 0, 2, 30);
    const TrackingImage view = TrackingImage::FromImage(image);
    // A plain mean of the channels would be 20, so 18 shows that they are weighted. It also shows
    // that 8-bit luminance is not stretched to ten bits.
    EXPECT_EQ(view.Value(1, 0), 18);
    // Without a mapping image units are pixels.
    EXPECT_DOUBLE_EQ(view.PhysicalToPixelX(1.5), 1.5);
}

TEST(TrackingPreprocess, KeepsAnImageOfTheSameSize)
{
    // Held as a base class pointer because the preprocessing takes the owning pointer by
    // reference.
    std::unique_ptr<Image> image = std::make_unique<ImageMono8>();
    image->Allocate(128, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            image->SetValue(x, y, (x * 7 + y * 3) % 256);
    EXPECT_GE(TrackingPreprocessImage(image), 0);
    EXPECT_EQ(image->m_Width, 128u);
    EXPECT_EQ(image->m_Height, 96u);
}

} // namespace
} // namespace orbisk
