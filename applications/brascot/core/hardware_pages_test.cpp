/*
 * Checks the page models behind the hardware settings sheet without any hardware, standing in a
 * simulated controller, a settable camera and a headless display. The usual path is to set the
 * device's fields, build a page model from it, edit the page's public members, call Apply and then
 * read both the device and Apply's answer. A model takes its values when it is built, so a test
 * prepares the device first. The expected values pin down clamping, the firmware limits, unit
 * conversion, and when a change counts as unsaved.
 */
#include "brascot/core/hardware_camera_page.h"
#include "brascot/core/hardware_info_pages.h"
#include "brascot/core/hardware_machine_pages.h"
#include "brascot/core/hardware_sheet.h"
#include "brascot/core/hardware_test_camera.h"
#include "cameras/camera_type.h"
#include "collections/collection_parameters.h"
#include "collections/display.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/vt_virtual.h"
#include "platform/ui_callback.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brascot {
namespace {

using Pages = std::vector<HardwarePage>;
using enum HardwarePage;

TEST(HardwareSheet, PagesFollowTheMachine)
{
    const struct
    {
        const char* name;
        // The braces fill camera, deviceType, noHeater, noExternalSync, factoryAccess and
        // sylvaranSpring in that order, so a member inserted in the struct shifts the meaning of
        // these rows.
        HardwareSheetMachine machine;
        Pages pages;
    } cases[] = {
        {"camera, first generation",
         {true, orbisk::kDeviceVtGen1, false, false, false, false},
         {Camera, Controller, LoadCells, Heater, Motors, ExternalSyncPulse}},
        {"no camera: the sheet opens on Controller",
         {false, orbisk::kDeviceVtGen2, false, false, false, false},
         {Controller, LoadCells, Heater, ExternalSyncPulse}},
        {"second generation with factory access",
         {false, orbisk::kDeviceVtGen2, false, false, true, false},
         {Controller, LoadCells, Heater, MotorDrivers, ExternalSyncPulse}},
        {"factory access on the first generation",
         {false, orbisk::kDeviceVtGen1, false, false, true, false},
         {Controller, LoadCells, Heater, Motors, ExternalSyncPulse}},
        {"NoHeater and NoExternalSync",
         {true, orbisk::kDeviceVtGen2, true, true, false, false},
         {Camera, Controller, LoadCells}},
        {"Sylvaran spring",
         {false, orbisk::kDeviceVtGen2, false, false, true, true},
         {Controller, LoadCells, Heater, MotorDrivers, ExternalSyncPulse, Spring}},
        {"simulated controller",
         {false, orbisk::kDeviceVtVirtual, false, false, true, false},
         {Controller, LoadCells, Heater, ExternalSyncPulse}},
    };
    // Comparing whole vectors checks the order of the tabs as well as which ones are present.
    for (const auto& c : cases)
        EXPECT_EQ(HardwareSheetPages(c.machine), c.pages) << c.name;
    EXPECT_STREQ(HardwarePageTitle(ExternalSyncPulse), "External Sync Pulse");
    EXPECT_STREQ(HardwarePageTitle(MotorDrivers), "Motor Drivers");
}

// GoogleTest builds a new fixture for each test, so firmware revisions and axis settings made on
// this controller don't carry over to the next one.
class HardwarePages : public ::testing::Test
{
protected:
    orbisk::vtVirtual m_Controller;
};

TEST_F(HardwarePages, SyncPulseDivisorStaysWithinTheLabelsRange)
{
    m_Controller.m_FirmwareRevision = 1700;
    const struct
    {
        bool generate;
        int32_t typed;
        // What the controller must hold afterwards. Switching the pulse off stores -1 whatever was
        // typed, so 40000 without "generate" gives -1 and not 32767.
        int32_t stored;
    } cases[] = {{true, 40000, 32767}, {true, 0, 1}, {true, -5, 1}, {true, 250, 250}, {false, 40000, -1}};
    for (const auto& c : cases) {
        // Set back on each pass because Apply overwrites it. With 250 as the starting value the
        // page opens with the pulse on, and Apply must answer false only for the row that stores
        // 250 again.
        m_Controller.m_SyncPulseDivisor = 250;
        SyncPulsePageModel page(m_Controller);
        EXPECT_TRUE(page.generate);
        page.generate = c.generate;
        page.divisor = c.typed;
        EXPECT_EQ(page.Apply(m_Controller), c.stored != 250) << c.typed;
        EXPECT_EQ(m_Controller.m_SyncPulseDivisor, c.stored) << c.typed;
        // With the pulse off the page's divisor isn't compared, since the stored -1 is a marker
        // for "off" and not a value to show.
        if (c.generate) {
            EXPECT_EQ(page.divisor, c.stored) << "the clamped value is shown";
        }
    }
}

TEST_F(HardwarePages, SyncPulseNeedsFirmware17)
{
    // A stored -1 opens the page with the pulse off and the default divisor of 100, so the marker
    // never appears as a number to edit.
    m_Controller.m_SyncPulseDivisor = -1;
    m_Controller.m_FirmwareRevision = 1700;
    SyncPulsePageModel off(m_Controller);
    EXPECT_FALSE(off.generate);
    EXPECT_EQ(off.divisor, 100);
    EXPECT_TRUE(off.Enabled());
    EXPECT_EQ(off.FirmwareNote(), "");

    m_Controller.m_SyncPulseDivisor = 10;
    // One below the limit of 1700. The stored divisor of 10 would otherwise switch "generate" on,
    // so this shows that old firmware overrides the stored value.
    m_Controller.m_FirmwareRevision = 1699;
    SyncPulsePageModel old(m_Controller);
    EXPECT_FALSE(old.generate);
    EXPECT_FALSE(old.Enabled());
    EXPECT_EQ(old.FirmwareNote(), "Requires Firmware Rev. 1.7 or Higher");
    EXPECT_STREQ(SyncPulsePageModel::SampleValues()[2].period, "10 s");
}

TEST_F(HardwarePages, MotorNotesAndFirmware)
{
    m_Controller.m_IdleCurrent = 1;
    m_Controller.m_FirmwareRevision = 1600;
    MotorPageModel page(m_Controller);
    EXPECT_TRUE(page.idleCurrent);
    EXPECT_TRUE(page.Enabled());
    page.idleCurrent = false;
    EXPECT_TRUE(page.Apply(m_Controller));
    EXPECT_EQ(m_Controller.m_IdleCurrent, 0);
    // The first Apply already stored 0, so repeating it finds no difference and must not mark the
    // test as unsaved.
    EXPECT_FALSE(page.Apply(m_Controller));

    // 1600 is the first revision with the idle current. At 1599 the check reads as off even though
    // the controller's field holds 1.
    m_Controller.m_FirmwareRevision = 1599;
    m_Controller.m_IdleCurrent = 1;
    MotorPageModel old(m_Controller);
    EXPECT_FALSE(old.idleCurrent);
    EXPECT_FALSE(old.Enabled());
    EXPECT_EQ(old.FirmwareNote(), "Requires Firmware Rev. 1.6 or Higher");
}

TEST(HardwareSpringPage, UnsavedOnlyWhenAValueDiffersInSinglePrecision)
{
    orbisk::CollectionParameters parameters;
    SpringPageModel page(parameters);
    EXPECT_DOUBLE_EQ(page.coefficients[4], 9.0);
    // A test without a spring record takes it on: its file keeps the values.
    ASSERT_FALSE(parameters.m_Spring);
    // No value was edited here. Apply answers true only because the parameters gain a spring
    // record, which is a change to be saved.
    EXPECT_TRUE(page.Apply(parameters));
    EXPECT_TRUE(parameters.m_Spring);
    // A relative change of 1e-9 is far below the spacing of single precision, about 1.2e-7, so the
    // edited value rounds to the stored one and isn't a change.
    page.coefficients[0] = parameters.m_SpringCoefficients[0] * (1 + 1e-9);
    EXPECT_FALSE(page.Apply(parameters));
    page.coefficients[5] = 231.0;
    EXPECT_TRUE(page.Apply(parameters));
    EXPECT_DOUBLE_EQ(parameters.m_SpringCoefficients[5], 231.0);
    page.springId = 4;
    EXPECT_TRUE(page.Apply(parameters));
    // The page's springId is kept in m_SpringCount.
    EXPECT_EQ(parameters.m_SpringCount, 4);
}

TEST_F(HardwarePages, LoadCellsInTheAxisForceUnit)
{
    m_Controller.m_Axes.resize(4);
    const uint16_t units[] = {orbisk::AxisUnitBit(orbisk::kUnitMillinewton),
                              orbisk::AxisUnitBit(orbisk::kUnitNewton), 0, 0};
    const char* names[] = {"X", "Y", "Z", "W"};
    for (size_t axis = 0; axis < 4; ++axis) {
        m_Controller.m_Axes[axis].SetName(names[axis]);
        m_Controller.m_Axes[axis].loadUnitMask = units[axis];
        // Capacity is held in hundredths of a newton: 2500 / 100 = 25 N, and 2500 * 10 = 25000 mN
        // for the axis that asks for millinewtons.
        m_Controller.m_LoadCells[axis].capacity = 2500.0; // 25 N
        m_Controller.m_LoadCells[axis].calibrationFactor = 1.23456;
        m_Controller.m_LoadCells[axis].serialNumber = 100 + static_cast<int32_t>(axis);
    }
    const std::vector<LoadCellGroup> groups = LoadCellGroups(m_Controller);
    // Four axes are set up but three groups come back. The last has serial number 102, that is 100
    // + index 2, so Z is listed although it has no load unit, and W is left out.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].caption, "X Axis");
    EXPECT_EQ(groups[0].fullScaleLabel, "Full Scale (mN)");
    EXPECT_DOUBLE_EQ(groups[0].fullScale, 25000.0);
    EXPECT_EQ(groups[1].fullScaleLabel, "Full Scale (N)");
    EXPECT_DOUBLE_EQ(groups[1].fullScale, 25.0);
    // The page shows the calibration factor rounded to two decimals, 1.23456 becoming 1.23; the
    // full scale isn't scaled by it.
    EXPECT_DOUBLE_EQ(groups[0].factor, 1.23);
    EXPECT_EQ(groups[2].serialNumber, 102);
}

TEST_F(HardwarePages, ControllerPortComesFromThePortList)
{
    m_Controller.SetPortName("/dev/ttyACM1");
    m_Controller.m_IdentificationLines = {"Veltrane", "REV 4.75"};
    ControllerPageModel page(m_Controller, {"/dev/ttyACM0", "/dev/ttyACM1"});
    // An empty entry is put ahead of the detected ports, so page indexes are one higher than those
    // of the list passed in: the second port is entry 2.
    EXPECT_EQ(page.ports, (std::vector<std::string>{"", "/dev/ttyACM0", "/dev/ttyACM1"}));
    EXPECT_EQ(page.port, 2);
    EXPECT_EQ(page.identification.size(), 2u);
    page.port = 0; // the empty entry keeps the port
    page.log = true;
    page.Apply(m_Controller);
    EXPECT_EQ(m_Controller.GetPortName(), "/dev/ttyACM1");
    EXPECT_TRUE(m_Controller.IsLogging());
    // A controller whose port is not among those detected selects nothing, which is -1 and
    // distinct from the empty entry at 0.
    EXPECT_EQ(ControllerPageModel(m_Controller, {"/dev/ttyUSB0"}).port, -1);
}

TEST(HardwareMotorDrivers, NamesByCode)
{
    EXPECT_EQ(MotorDriverName(0), "DRV8825");
    EXPECT_EQ(MotorDriverName(6), "DMMDyn4");
    EXPECT_EQ(MotorDriverName(7), "undefined");
    EXPECT_EQ(MotorDriverName(-1), "undefined");
    // The simulated controller has no motor drivers to report, so the list is empty rather than
    // filled with "undefined" names.
    orbisk::vtVirtual simulated;
    EXPECT_TRUE(MotorDriverGroups(simulated).empty());
}

TEST(HardwareCameraPage, TooLongAShutterFailsAfterTheResolutionChanged)
{
    SettableCamera camera(orbisk::CAMERA_DMK33UX);
    orbisk::HeadlessDisplay display(orbisk::DisplayVideo);
    int32_t orientation = 0;
    CameraPageModel page(camera, 1);
    EXPECT_EQ(page.Formats().size(), 2u);
    EXPECT_TRUE(page.ShowsResolutionNote());
    EXPECT_TRUE(page.ShowsShutterAndGain());
    EXPECT_FALSE(page.ShowsFocus());
    EXPECT_EQ(page.orientation, CameraPageModel::kVertical);
    EXPECT_EQ(page.gain, 40u);

    page.resolution = 1;
    // Above the 50 ms limit. Apply sets the resolution before it checks the shutter, so the
    // refusal leaves the new format in place: an error and changed are both reported, and the
    // caller must still treat the test as modified.
    page.shutter = 60.0f;
    const CameraPageModel::Result refused = page.Apply(camera, &display, orientation);
    EXPECT_EQ(refused.error, "Error:  Maximum Shutter = 50 mS\n");
    EXPECT_TRUE(refused.changed);
    EXPECT_EQ(camera.GetFormatText(), "2048x2048");
    EXPECT_EQ(display.Overlay().m_InfoText, "2048x2048 ");
    EXPECT_DOUBLE_EQ(camera.ReadShutter(), 10.0);
    // The orientation is written after the shutter check, so a refused Apply leaves the caller's
    // value alone.
    EXPECT_EQ(orientation, 0);

    page.shutter = 20.0f;
    page.gain = 55;
    const CameraPageModel::Result applied = page.Apply(camera, &display, orientation);
    EXPECT_FALSE(applied.error);
    EXPECT_TRUE(applied.changed);
    EXPECT_DOUBLE_EQ(camera.ReadShutter(), 20.0);
    EXPECT_DOUBLE_EQ(camera.GetGain(), 55.0);
    EXPECT_EQ(orientation, CameraPageModel::kVertical);
    // Everything on the page now matches the camera and the stored orientation, so a third Apply
    // reports no change.
    EXPECT_FALSE(page.Apply(camera, &display, orientation).changed);
}

TEST(HardwareCameraPage, TheReadoutsShowTheAppliedShutterAndGainAtOnce)
{
    SettableCamera camera(orbisk::CAMERA_DMK33UX);
    std::map<int, std::string> shown;
    // The callback gets its target back as an untyped pointer, so the type in the cast must match
    // the object passed as the last argument. Later texts for a code replace earlier ones.
    camera.SetUiCallback(
        [](std::string text, int code, void* readouts) {
            (*static_cast<std::map<int, std::string>*>(readouts))[code] = std::move(text);
        },
        &shown);
    int32_t orientation = 0;
    CameraPageModel page(camera, 1);
    page.shutter = 8.0f;
    page.gain = 30;
    // A null display is accepted; the readouts are fed by the camera's callback and need no live
    // window.
    ASSERT_FALSE(page.Apply(camera, nullptr, orientation).error);
    EXPECT_EQ(shown[orbisk::kUiCameraShutter], "8.0");
    EXPECT_EQ(shown[orbisk::kUiCameraGain], "30.0");
}

TEST(HardwareCameraPage, TheOrientationTurnsTheLiveWindowsArrows)
{
    SettableCamera camera(orbisk::CAMERA_DMK33UX);
    orbisk::HeadlessDisplay display(orbisk::DisplayVideo);
    struct Case
    {
        int32_t system;
        int orientation;
        int32_t arrows;
    };
    // Expected arrows per system: 1 for horizontal and 2 for vertical on the first system, while
    // the other gives 0 even with a vertical orientation.
    for (const Case& c : {Case{orbisk::kSystemTorvanel, CameraPageModel::kHorizontal, 1},
                          Case{orbisk::kSystemTorvanel, CameraPageModel::kVertical, 2},
                          Case{orbisk::kSystemPryllox, CameraPageModel::kVertical, 0}}) {
        // This is a global that Apply's result depends on, so it is set before Apply and put to -1
        // after the loop to keep it from affecting later tests.
        orbisk::ControllerSystemType = c.system;
        CameraPageModel page(camera, 0);
        page.orientation = c.orientation;
        // Starts at a value that is neither orientation, so the check below proves that Apply
        // wrote it.
        int32_t stored = -1;
        EXPECT_FALSE(page.Apply(camera, &display, stored).error);
        EXPECT_EQ(stored, c.orientation);
        EXPECT_EQ(display.Overlay().m_ResizeRect.m_Mode, c.arrows) << c.system << " " << c.orientation;
    }
    orbisk::ControllerSystemType = -1;
}

TEST(HardwareCameraPage, WebCameraShowsFocusOnly)
{
    SettableCamera camera(orbisk::CAMERA_LOGITECH_WEBCAM);
    camera.m_Modes = {"640x480", "640x480"};
    const CameraPageModel page(camera, 0);
    EXPECT_FALSE(page.ShowsShutterAndGain());
    EXPECT_TRUE(page.ShowsFocus());
    EXPECT_FALSE(page.ShowsOrientation());
    // 30 is the focus SettableCamera passes to its base class.
    EXPECT_EQ(page.focus, 30u);
}

} // namespace
} // namespace brascot
