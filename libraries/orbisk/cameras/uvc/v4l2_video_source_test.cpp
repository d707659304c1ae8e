#include "cameras/uvc/video_source.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

// Without a camera on the machine only the paths that find none can run: a
// device that cannot be opened, and every later call refused, never a crash.
TEST(V4l2VideoSourceTest, ADeviceThatCannotBeOpenedRefusesEverything)
{
    auto source = MakeV4l2VideoSource();
    for (const VideoDeviceNode& device : source->ListDevices())
        EXPECT_EQ(device.path.rfind("/dev/video", 0), 0u) << device.path;
    EXPECT_FALSE(source->Open({"/dev/nonexistent-video", "none"}));
    EXPECT_TRUE(source->ListModes().empty());
    EXPECT_FALSE(source->ApplyMode({1920, 1080, 5, 1, "MJPG"}));
    std::vector<unsigned char> frame;
    EXPECT_FALSE(source->ReadFrame(frame));
    ControlRange range;
    EXPECT_FALSE(source->GetControlRange(VideoControl::Exposure, range));
    EXPECT_FALSE(source->SetControl(VideoControl::Gain, 1));
}

// A node that is not a video device opens as a file but lists no modes and
// takes no controls.
TEST(V4l2VideoSourceTest, ANodeThatIsNoCameraHasNoModesOrControls)
{
    auto source = MakeV4l2VideoSource();
    ASSERT_TRUE(source->Open({"/dev/null", "null"}));
    EXPECT_TRUE(source->ListModes().empty());
    ControlRange range;
    EXPECT_FALSE(source->GetControlRange(VideoControl::Focus, range));
    int32_t value = 0;
    EXPECT_FALSE(source->GetControl(VideoControl::Focus, value));
    EXPECT_FALSE(source->SetControl(VideoControl::Focus, 10));
}

} // namespace
} // namespace orbisk
