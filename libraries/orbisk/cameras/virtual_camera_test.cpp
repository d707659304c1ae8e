/*
 * Draws frames from a simulated camera and compares pixels, settings and ring contents with values
 * worked out by hand. The fixture gives the camera a size source that tests can change, opens it
 * and creates one frame; a test then sets a size, calls Capture and reads pixels back. At 7.5
 * micrometres per pixel the default specimen is 640 x 480 pixels, centred in a 1280 x 960 frame
 * with its top left corner at (320, 240), and the pixel coordinates below build on that. The last
 * test lets the camera grab by itself and moves time with a manual clock.
 */
#include "cameras/virtual_camera.h"

#include "cameras/grab_clock_fixture.h"

#include "images/image_loader.h"
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>

namespace orbisk {
namespace {

// The sizes are atomic because a test changes them while the camera is grabbing. The two are
// loaded one after the other, so a reader could pair a new x with an old y if both changed during
// grabbing; the grabbing test changes x alone.
class FixedSize final : public SpecimenSizeSource
{
public:
    FixedSize(double x, double y) : m_X(x), m_Y(y) {}
    bool GetSpecimenSizeUm(double& sizeX, double& sizeY) const override
    {
        sizeX = m_X.load();
        sizeY = m_Y.load();
        return true;
    }
    std::atomic<double> m_X;
    std::atomic<double> m_Y;
};

// The texture shipped beside the programs.
class VirtualCameraTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a missing texture shows up as such
    // and not as a series of wrong pixels.
    void SetUp() override
    {
        m_Camera.SetSpecimenSource(&m_Size);
        m_Camera.Open();
        ASSERT_TRUE(m_Camera.HasTexture());
        m_Camera.CreateImage(m_Frame, 0);
    }
    int32_t CountValue(const Image& image, uint16_t value)
    {
        int32_t count = 0;
        for (size_t i = 0; i < image.PixelCount(); ++i)
            count += image.GetValueAt(i) == value;
        return count;
    }

    // Declared before the camera and so destroyed after it: the camera is given a pointer to this
    // object.
    FixedSize m_Size{4800, 3600}; // 640 x 480 pixels at 7.5 micrometres
    VirtualCamera m_Camera;
    std::unique_ptr<Image> m_Frame;
};

TEST_F(VirtualCameraTest, FrameFormatAndFixedAnswers)
{
    ASSERT_NE(m_Frame, nullptr);
    EXPECT_EQ(m_Frame->m_PixelType, IMAGE_MONO8);
    EXPECT_EQ(m_Frame->m_Width, 1280u);
    EXPECT_EQ(m_Frame->m_Height, 960u);
    EXPECT_EQ(m_Frame->m_FileFormat, FILE_FORMAT_TIFF);
    EXPECT_EQ(m_Frame->m_Info.m_Camera, CAMERA_VIRTUAL);
    EXPECT_EQ(m_Frame->m_Info.m_XScale, 1000.0f);
    EXPECT_NE(m_Frame->GetDistortion(), nullptr);

    EXPECT_EQ(m_Camera.GetTypeName(), "VirtualCamera");
    EXPECT_EQ(m_Camera.GetFormatTexts(), std::vector<std::string>{"1280x960 8 bit grayscale"});
    // Half the frame's own 1280 x 960, in the same 4:3 ratio.
    EXPECT_EQ(m_Camera.GetWidth(), 640);
    EXPECT_EQ(m_Camera.GetHeight(), 480);
    EXPECT_DOUBLE_EQ(m_Camera.GetAspectRatio(), 4.0 / 3.0);
    // Gain and shutter are kept as set, within their ranges.
    EXPECT_EQ(m_Camera.SetShutter(5), 1);
    EXPECT_EQ(m_Camera.SetGain(80), 1);
    EXPECT_DOUBLE_EQ(m_Camera.ReadShutter(), 5.0);
    EXPECT_DOUBLE_EQ(m_Camera.GetGain(), 80.0);
    // A NaN or negative shutter is refused with -1 and the earlier 5 stays in force. An
    // out-of-range gain is instead accepted with 1 and clamped: 250 becomes 100 and -3 becomes 0.
    EXPECT_EQ(m_Camera.SetShutter(std::nan("")), -1);
    EXPECT_EQ(m_Camera.SetShutter(-1.0), -1);
    EXPECT_DOUBLE_EQ(m_Camera.ReadShutter(), 5.0);
    EXPECT_EQ(m_Camera.SetGain(250), 1);
    EXPECT_DOUBLE_EQ(m_Camera.GetGain(), 100.0);
    EXPECT_EQ(m_Camera.SetGain(-3), 1);
    EXPECT_DOUBLE_EQ(m_Camera.GetGain(), 0.0);
    EXPECT_EQ(m_Camera.GetHintText(1), "");
    // Open, already called by SetUp, does not start streaming; Initialize does.
    EXPECT_FALSE(m_Camera.IsStreaming());
    m_Camera.Initialize();
    EXPECT_TRUE(m_Camera.IsStreaming());
}

TEST_F(VirtualCameraTest, SettingsLineAndReadouts)
{
    // The newline ends the camera's own line; the word after it comes back in key, for the caller
    // to go on from.
    std::istringstream in("\nBEGIN_DISPLAYS");
    std::string key;
    m_Camera.ReadSettings(in, 3, key);
    EXPECT_EQ(m_Camera.GetId(), 3);
    EXPECT_EQ(key, "BEGIN_DISPLAYS");
    std::ostringstream out;
    m_Camera.WriteSettings(out);
    EXPECT_EQ(out.str(), "3\tVirtualCamera\n");
    // At the end of the input key is emptied, so the word from the previous call does not linger.
    std::istringstream empty("");
    m_Camera.ReadSettings(empty, 4, key);
    EXPECT_EQ(key, "");

    // Static so that the lambda reaches it without a capture, and cleared because it would
    // otherwise keep its entries when the test is repeated in one process.
    static std::vector<std::pair<int, std::string>> reports;
    reports.clear();
    m_Camera.SetUiCallback([](std::string text, int code, void*) { reports.emplace_back(code, text); },
                           nullptr);
    // Each getter also reports its value through the callback as text with one decimal, so the
    // order of these two calls is the order of the reports.
    EXPECT_DOUBLE_EQ(m_Camera.GetShutter(), 10.0);
    EXPECT_DOUBLE_EQ(m_Camera.GetGain(), 20.0);
    EXPECT_EQ(reports, (std::vector<std::pair<int, std::string>>{{43, "10.0"}, {42, "20.0"}}));
}

TEST_F(VirtualCameraTest, SpecimenFactorAvoidsExactlyOne)
{
    // 320 * 7.5 micrometres is 320 pixels, a ratio of exactly 1 to the second argument, which
    // comes back as 1.0001; the ratio 640 / 320 = 2 is returned as it is.
    EXPECT_DOUBLE_EQ(VirtualCamera::SpecimenFactor(320 * 7.5, 320), 1.0001);
    EXPECT_DOUBLE_EQ(VirtualCamera::SpecimenFactor(640 * 7.5, 320), 2.0);
}

TEST_F(VirtualCameraTest, SpecimenCentredWithGrips)
{
    ASSERT_EQ(m_Camera.Capture(*m_Frame), 1);
    // 640 x 480 specimen at (320, 240); background outside, grips in the corners' bands.
    EXPECT_EQ(m_Frame->GetValue(100, 100), VirtualCamera::kBackground);
    EXPECT_EQ(m_Frame->GetValue(1270, 950), VirtualCamera::kBackground);
    // Column 580 is outside the middle top grip, which begins at 625, so row 5 shows background
    // here and drawing at column 630.
    EXPECT_EQ(m_Frame->GetValue(580, 5), VirtualCamera::kBackground);
    // Left grip of the middle band: rows 240 + 240 - 15 = 465 to 494, columns 0 to 349.
    EXPECT_EQ(m_Frame->GetValue(10, 470), VirtualCamera::kDrawing);
    EXPECT_EQ(m_Frame->GetValue(349, 470), VirtualCamera::kDrawing);
    // Top grip of the middle band: columns 320 + 320 - 15 = 625 to 654, rows 0 to 269.
    EXPECT_EQ(m_Frame->GetValue(630, 5), VirtualCamera::kDrawing);
    // The texture lies inside: neither background nor drawing at the centre region.
    int32_t textured = 0;
    // Steps of 7 give 58 rows by 72 columns, 4176 samples, all within the specimen's columns 320
    // to 959 and rows 240 to 719. More than 3000 must be texture, which leaves room for samples
    // that hit a grip.
    for (int32_t y = 300; y < 700; y += 7) {
        for (int32_t x = 400; x < 900; x += 7) {
            const uint16_t v = m_Frame->GetValue(x, y);
            textured += v != VirtualCamera::kBackground && v != VirtualCamera::kDrawing;
        }
    }
    EXPECT_GT(textured, 3000);
}

TEST_F(VirtualCameraTest, FramesFollowTheSpecimenSize)
{
    ASSERT_EQ(m_Camera.Capture(*m_Frame), 1);
    std::unique_ptr<Image> before;
    // Capture draws into the same frame again, so the first picture has to be copied to be
    // compared.
    CImageLoader::CopyImage(before, m_Frame.get());
    m_Size.m_X = 6000; // stretched along x: 800 pixels wide
    ASSERT_EQ(m_Camera.Capture(*m_Frame), 1);
    EXPECT_NE(std::memcmp(before->GetBuffer(), m_Frame->GetBuffer(), before->ByteSize()), 0);
    // The right edge of the specimen moved from 960 to 1040.
    EXPECT_NE(m_Frame->GetValue(1000, 440), VirtualCamera::kBackground);
    EXPECT_EQ(before->GetValue(1000, 440), VirtualCamera::kBackground);
}

TEST_F(VirtualCameraTest, TextureShowsAtEverySpecimenSize)
{
    // The default test's 5 x 5 mm specimen scales the texture by a fraction
    // whose rounding once lost the whole picture.
    for (double size : {5000.0, 4800.0, 3333.0}) {
        // The smallest size, 3333 / 7.5 = 444 pixels, still covers about columns 418 to 862 and
        // rows 258 to 702, so the sampled window of 560 to 719 by 400 to 559 is inside the
        // specimen every time.
        m_Size.m_X = size;
        m_Size.m_Y = size;
        ASSERT_EQ(m_Camera.Capture(*m_Frame), 1);
        double sum = 0;
        int32_t count = 0;
        for (int32_t y = 400; y < 560; y += 3) {
            for (int32_t x = 560; x < 720; x += 3) {
                sum += m_Frame->GetValue(x, y);
                ++count;
            }
        }
        // The mean of 54 x 54 samples must lie between 97 and 177; single pixels shift with the
        // scale, so only the overall brightness is compared.
        EXPECT_NEAR(sum / count, 137, 40) << size;
    }
}

TEST_F(VirtualCameraTest, LargerThanTheFrameIsClipped)
{
    // 2000 x 1500 pixels exceed the frame on both axes, so fewer than 1000 of its 1,228,800 pixels
    // may have the background value.
    m_Size.m_X = 2000 * 7.5;
    m_Size.m_Y = 1500 * 7.5;
    ASSERT_EQ(m_Camera.Capture(*m_Frame), 1);
    EXPECT_LT(CountValue(*m_Frame, VirtualCamera::kBackground), 1000);
    m_Size.m_X = 1e12; // a wild size is drawn at a bounded size
    ASSERT_EQ(m_Camera.Capture(*m_Frame), 1);
}

TEST_F(VirtualCameraTest, PlainBackgroundWithoutSpecimenOrTexture)
{
    // Without a source there is no size to draw at, so the grips are left out as well.
    m_Camera.SetSpecimenSource(nullptr);
    ASSERT_EQ(m_Camera.Capture(*m_Frame), 1);
    EXPECT_EQ(CountValue(*m_Frame, VirtualCamera::kBackground), 1280 * 960);

    // The program folder is shared by the whole process. It is put back right after Open, before
    // an assertion that could leave the test early.
    SetProgramFolder("/nonexistent-program-folder");
    VirtualCamera bare;
    bare.Open();
    SetProgramFolder({}); // back to the executable's folder
    EXPECT_FALSE(bare.HasTexture());
    bare.SetSpecimenSource(&m_Size);
    ASSERT_EQ(bare.Capture(*m_Frame), 1);
    EXPECT_EQ(m_Frame->GetValue(640, 480), VirtualCamera::kBackground); // no texture
    EXPECT_EQ(m_Frame->GetValue(10, 470), VirtualCamera::kDrawing);     // grips at the specimen size

    std::unique_ptr<Image> wrong;
    // A frame of another size than 1280 x 960 is refused with -1.
    CImageLoader::CreateFilledImage(wrong, IMAGE_MONO8, FILE_FORMAT_TIFF, 640, 480, 0);
    EXPECT_EQ(bare.Capture(*wrong), -1);
}

TEST_F(VirtualCameraTest, GrabbingHeadlessFillsTheRingAtItsPeriod)
{
    ManualClock clock(500);
    m_Camera.SetClock(clock);
    m_Camera.Initialize();
    std::shared_ptr<const Image> frame;
    int64_t stamp = 0;
    // Initialize alone is not enough to get frames from the ring: until StartGrabbing the answer
    // is kNotStreaming.
    EXPECT_EQ(m_Camera.GetBufferedImage(500, frame, stamp), Camera::kNotStreaming);
    m_Camera.StartGrabbing();
    EXPECT_EQ(m_Camera.GetRingSize(), 30);
    // Slot 0 fills without the clock moving and takes the stamp 500; each later slot needs the
    // clock to advance by one period.
    ASSERT_TRUE(WaitForGrab(m_Camera, 0));
    for (int32_t slot = 1; slot <= 4; ++slot)
        ASSERT_TRUE(GrabAfterOnePeriod(m_Camera, clock, VirtualCamera::kPeriodMs, slot));
    // Changed between two grabs, so slot 5 is the first frame with the 800 pixel wide specimen,
    // while slot 0 must still show the old one.
    m_Size.m_X = 6000;
    ASSERT_TRUE(GrabAfterOnePeriod(m_Camera, clock, VirtualCamera::kPeriodMs, 5));
    m_Camera.StopGrabbing();

    for (int32_t slot = 0; slot <= 5; ++slot)
        EXPECT_EQ(m_Camera.GetRingStamp(slot), 500 + VirtualCamera::kPeriodMs * slot) << slot;
    ASSERT_EQ(m_Camera.GetBufferedImage(m_Camera.GetRingStamp(0), frame, stamp), Camera::kFound);
    EXPECT_EQ(frame->GetValue(1000, 440), VirtualCamera::kBackground);
    ASSERT_EQ(m_Camera.GetBufferedImage(m_Camera.GetRingStamp(5), frame, stamp), Camera::kFound);
    EXPECT_NE(frame->GetValue(1000, 440), VirtualCamera::kBackground); // the stretched specimen
}

} // namespace
} // namespace orbisk
