/*
 * Pins the conversions between shutter milliseconds, power-of-two exposure codes, 100 µs device
 * units and focus steps with worked numbers. The cases share no state and need no camera.
 */
#include "cameras/uvc/uvc_controls.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(UvcControlsTest, ShutterToExposureCodeAndBack)
{
    const struct
    {
        double shutter;
        int32_t webCamera;
        int32_t see3cam;
        double recorded; // for the web camera's code
    } cases[] = {
        {0.1, -13, -13, 0.1f}, {0.15, -13, -13, 0.1f}, {0.3, -12, -12, 0.2f}, {0.5, -11, -11, 0.5},
        {1, -10, -10, 1},      {2.9, -9, -9, 2},       {4, -8, -8, 4},        {8, -7, -7, 8},
        {15, -6, -6, 15},      {19.99, -6, -6, 15},    {20, -5, -5, 30},      {25, -5, -5, 30},
        {40, -4, -5, 30},      {500, -4, -5, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shutter);
        EXPECT_EQ(ShutterToExposureCode(c.shutter, false), c.webCamera);
        EXPECT_EQ(ShutterToExposureCode(c.shutter, true), c.see3cam);
        // Codes -5 and -4 both read back as 30 ms, so 40 ms comes back as 30.
        EXPECT_EQ(ExposureCodeToShutter(c.webCamera), c.recorded);
    }
    // A code below the table's lowest reads like -13. The comparison is exact, so the expected
    // value must be the float 0.1f, not 0.1.
    EXPECT_EQ(ExposureCodeToShutter(-20), 0.1f);
}

TEST(UvcControlsTest, ExposureCodesAsDeviceTimeWithinItsRange)
{
    // 2^code seconds in 100 µs units.
    EXPECT_EQ(ExposureCodeToUnits(-13), 1);
    EXPECT_EQ(ExposureCodeToUnits(-11), 5);
    EXPECT_EQ(ExposureCodeToUnits(-6), 156);
    // 2^-5 s is 312.5 units, and the half rounds up.
    EXPECT_EQ(ExposureCodeToUnits(-5), 313);
    EXPECT_EQ(ExposureCodeToUnits(0), 10000);
    // A device from 0.5 ms to 250 ms takes codes -11 to -2.
    const ControlRange range{5, 2500, 1, 156};
    // Code -13 is 1 unit, under the minimum of 5; -11 is the first code that reaches it.
    EXPECT_EQ(ClampExposureCode(-13, range), -11);
    EXPECT_EQ(ClampExposureCode(-6, range), -6);
    EXPECT_EQ(ClampExposureCode(0, range), -2);
}

TEST(UvcControlsTest, FocusRoundsToTheDeviceStep)
{
    EXPECT_EQ(FocusToDevice(90, {0, 250, 5, 0}), 225);
    EXPECT_EQ(FocusToDevice(33, {0, 250, 1, 0}), 82);
    EXPECT_EQ(FocusToDevice(33, {0, 250, 10, 0}), 80);
    EXPECT_EQ(FocusToDevice(100, {0, 200, 10, 0}), 200); // capped at the maximum
    // Stops at 250 although this device would take 255.
    EXPECT_EQ(FocusToDevice(150, {0, 255, 1, 0}), 250);
    EXPECT_EQ(FocusToDevice(33, {0, 250, 0, 0}), 82); // a step of 0 counts as 1
}

} // namespace
} // namespace orbisk
