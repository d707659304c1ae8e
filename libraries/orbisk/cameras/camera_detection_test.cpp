/*
 * Checks the camera kind judged from device names, first on plain name lists and then through
 * lambdas that replace the device listings, so the results do not depend on the attached hardware.
 */
#include "cameras/camera_detection.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(CameraDetectionTest, KindsByName)
{
    const struct
    {
        std::vector<std::string> names;
        int32_t kind;
    } cases[] = {
        {{}, -1},
        {{"INTEGRATED WEBCAM"}, -1},
        {{"Integrated_Webcam_HD: Integrate"}, -1},
        {{"HD Pro Webcam C920"}, 2},
        {{"USB 2.0 Camera: USB Camera"}, 2},
        {{"DMK 33UX174 12345"}, 1},
        {{"DFK 27AUJ003 99"}, 1}, // "DFK" is of the grey kind's list
        {{"DMK 27AUP031"}, 3},
        {{"qx-opt047"}, 3},
        {{"QX-OPT512"}, 1},
        {{"A 33U and 27AU camera"}, 1},
        {{"HD Pro Webcam C920", "DMK 33UX174"}, 1},
        {{"DMK 27AUP031", "HD Pro Webcam C920"}, 2},
        // Lower-case "x" patterns of the model letters never match upper-cased names.
        {{"DMx"}, -1},
    };
    // A row with several names expects the strongest kind among them: the web camera listed first
    // in one row still loses to the 33U device, giving 1.
    for (const auto& c : cases)
        EXPECT_EQ(CameraDetectKind(c.names), c.kind) << ::testing::PrintToString(c.names);
}

TEST(CameraDetectionTest, V4l2CardsComeBeforeGenicamDevices)
{
    VideoInputSources sources;
    sources.v4l2 = [] { return std::vector<std::string>{"HD Pro Webcam C920", "Integrated Camera"}; };
    sources.genicam = [] { return std::vector<std::string>{"DMK 33UX174 4711"}; };
    // The entry already present must survive, as names are appended.
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(VideoInputDevicesEnumerate(names, sources), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "HD Pro Webcam C920", "Integrated Camera",
                                               "DMK 33UX174 4711"}));
    EXPECT_EQ(CameraDetectKind(sources), 1);

    // Without the GenICam listing only the web camera is left to match; "Integrated Camera" holds
    // neither WEBCAM nor 2.0 CAMERA.
    sources.genicam = nullptr;
    EXPECT_EQ(CameraDetectKind(sources), 2);
    sources.v4l2 = [] { return std::vector<std::string>{"Integrated Webcam"}; };
    EXPECT_EQ(CameraDetectKind(sources), -1);
    sources.genicam = [] { return std::vector<std::string>{"DMK 27AUP031 1"}; };
    EXPECT_EQ(CameraDetectKind(sources), 3);
}

} // namespace
} // namespace orbisk
