/*
 * Checks the linear mapping between pixel and physical coordinates, first built directly and then
 * as an image derives it from its record. The image tests fill in size, sensor and scale fields,
 * call UpdateDistortion, and read the outcome through GetDistortion or the physical edges, so
 * every change of a record field is followed by a new UpdateDistortion.
 */
#include "images/image_distort.h"
#include "images/image_mono.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbisk {
namespace {

TEST(CImageDistortLinear, ScalesFromRecordScales)
{
    struct Case
    {
        float xScale, yScale;
        double scaleX, scaleY;
        bool identity;
    };
    // The expected scale is 1000 over the record scale, so 500 gives 2. For 200 and 200.02 that is
    // 5 and about 4.9995, which agree to within 0.001 and both become 1; 200.2 gives about 4.995,
    // so both are kept. A pair of 300 ends with scales of 1 and yet is no identity, while a pair
    // of 1000 is.
    for (const Case& c : {
             Case{500, 250, 2.0, 4.0, false},
             Case{200, 200.02f, 1.0, 1.0, false}, // square pixels: translation alone
             Case{200, 200.2f, 5.0, 1000.0 / 200.2f, false},
             Case{300, 300, 1.0, 1.0, false},
             Case{0, 0, 1.0, 1.0, true},
             Case{-5, 0, 1.0, 1.0, true},
             Case{1000, 1000, 1.0, 1.0, true},
         }) {
        const CImageDistortLinear map(c.xScale / 1000.0f, c.yScale / 1000.0f, 0, 0);
        EXPECT_NEAR(map.GetScaleX(), c.scaleX, 1e-4) << c.xScale << " " << c.yScale;
        EXPECT_NEAR(map.GetScaleY(), c.scaleY, 1e-4) << c.xScale << " " << c.yScale;
        EXPECT_EQ(map.IsIdentity(), c.identity) << c.xScale << " " << c.yScale;
    }
}

TEST(CImageDistortLinear, ConvertsBothWaysAndSetsScales)
{
    // 0.5 pixels per unit is a scale of 2 and 0.25 a scale of 4, so pixel 110 lies at (110 - 100)
    // * 2 = 20.
    CImageDistortLinear map(0.5, 0.25, 100, 50);
    EXPECT_DOUBLE_EQ(map.PixelToPhysicalX(110), 20.0);
    EXPECT_DOUBLE_EQ(map.PhysicalToPixelX(20.0), 110.0);
    EXPECT_DOUBLE_EQ(map.PixelToPhysicalY(60), 40.0);
    EXPECT_DOUBLE_EQ(map.PhysicalToPixelY(40.0), 60.0);

    map.SetScales({1.0, 1.0});
    EXPECT_TRUE(map.IsIdentity());
    EXPECT_DOUBLE_EQ(map.PixelToPhysicalX(110), 10.0); // offsets stay
    map.SetScales({3.0, 1.0});
    EXPECT_FALSE(map.IsIdentity());
    EXPECT_EQ(map.GetScales(), (std::vector<double>{3.0, 1.0}));
    map.SetScales({7.0});
    EXPECT_EQ(map.GetScales(), (std::vector<double>{3.0, 1.0}));
}

TEST(Image, DistortionOffsetsFromSensorPosition)
{
    struct Case
    {
        uint32_t width, height, fullWidth, fullHeight;
        int32_t xPos, yPos;
        double offsetX, offsetY;
    };
    // The expected offset is half the sensor size less the image's position: 2048 / 2 - 512 = 512,
    // and 2048 / 2 - 1500 = -476. With a full height of 0 it is half the image's own height, 401 /
    // 2 = 200 in whole numbers.
    for (const Case& c : {
             Case{1024, 768, 2048, 1536, 512, 384, 512, 384},
             Case{1024, 768, 1024, 768, 0, 0, 512, 384}, // as wide as the sensor: width / 2
             Case{500, 401, 2048, 0, 1500, 0, -476, 200},
         }) {
        ImageMono8 image;
        image.Allocate(c.width, c.height);
        image.m_Info.m_FullWidth = c.fullWidth;
        image.m_Info.m_FullHeight = c.fullHeight;
        image.m_Info.m_XPos = c.xPos;
        image.m_Info.m_YPos = c.yPos;
        EXPECT_EQ(image.UpdateDistortion(), 1);
        ASSERT_NE(image.GetDistortion(), nullptr);
        // Identity scale: physical 0 lies at the offset.
        EXPECT_DOUBLE_EQ(image.GetDistortion()->PhysicalToPixelX(0), c.offsetX);
        EXPECT_DOUBLE_EQ(image.GetDistortion()->PhysicalToPixelY(0), c.offsetY);
    }
}

TEST(Image, PhysicalExtentAndIndex)
{
    ImageMono8 image;
    image.Allocate(640, 480);
    image.UpdateDistortion();
    EXPECT_EQ(image.GetPhysicalLeft(), -320);
    EXPECT_EQ(image.GetPhysicalRight(), 320);
    EXPECT_EQ(image.GetPhysicalTop(), -240);
    EXPECT_EQ(image.GetPhysicalBottom(), 240);
    EXPECT_EQ(image.PhysicalToPixelIndex(-320, -240), 0);
    // One unit right of and below the corner is pixel (1, 1), so the index is 1 * 640 + 1.
    EXPECT_EQ(image.PhysicalToPixelIndex(-319, -239), 641);

    image.m_Info.m_XScale = 500;
    image.m_Info.m_YScale = 250;
    image.UpdateDistortion();
    EXPECT_EQ(image.GetPhysicalLeft(), -640);
    EXPECT_EQ(image.GetPhysicalBottom(), 960);

    // A record scale whose frame no physical coordinate spans is refused, not
    // wrapped into edges that look plausible.
    for (const float scale : {1e-30f, INFINITY}) {
        image.m_Info.m_XScale = scale;
        EXPECT_EQ(image.UpdateDistortion(), 0) << scale;
        EXPECT_EQ(image.GetDistortion(), nullptr) << scale;
        EXPECT_EQ(image.GetPhysicalLeft(), 0) << scale;
        EXPECT_EQ(image.GetPhysicalRight(), 640) << scale;
    }

    // The x scale is still infinite here, so the flag takes precedence over a scale that was just
    // refused, and having no mapping then counts as success.
    image.m_Info.m_NoDistortion = 1;
    EXPECT_EQ(image.UpdateDistortion(), 1);
    EXPECT_EQ(image.GetDistortion(), nullptr);
    EXPECT_EQ(image.GetPhysicalRight(), 640); // pixel coordinates without a mapping
}

} // namespace
} // namespace orbisk
