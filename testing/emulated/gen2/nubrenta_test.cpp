/*
 * Runs the tester's driver against its emulated machine and checks the frames sent, the motors'
 * state and the boxes shown. Connect reads the configuration first, and the sub type found there
 * decides which motor an axis code reaches; a test sets it in the emulator before connecting or
 * writes ControllerSubType afterwards. Calls with an unusable number or axis are expected to send
 * nothing, which an unchanged frame count shows.
 */
#include "devices/gen2/nubrenta.h"

#include "devices/controller_system.h"
#include "emulators/gen2/micro_tester_model.h"
#include "testing/emulated/gen2_fixture.h"
#include "testing/machine_codes_guard.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace orbisk {
namespace {

using emulators::EmulatorFault;
using emulators::Gen2State;
using emulators::MicroTesterModel;

class NubrentaTest : public Gen2FixtureOf<CNubrenta, MicroTesterModel>
{
protected:
    // For tests that need a controller of their own; call it before Connect, since AutoDetect
    // finds the port. A failed ASSERT_TRUE leaves only this helper, and the test goes on.
    void Prepare(CNubrenta& controller, HeadlessUiService& ui)
    {
        controller.SetUiService(&ui);
        controller.SetByteTimeoutMs(300);
        controller.SetMotionTimeoutMs(3000);
        controller.SetPollIntervals(0, 2);
        ASSERT_TRUE(controller.AutoDetect(m_Ports));
    }
    // Connect reads config[6], so this has to be called before it.
    void SubType(int subType)
    {
        Machine([subType](Gen2State& s) { s.config[6] = subType; });
    }
    template <class F> void Motors(F change)
    {
        auto lock = m_Emulator.LockModel();
        change(Emulated());
    }
    // The frames since `from` that are no configuration read or busy query.
    std::vector<std::string> Commands(size_t from)
    {
        std::vector<std::string> commands;
        for (const std::string& frame : FramesSince(from)) {
            // How often the driver asks whether the tester is busy depends on timing, so such
            // frames would make exact comparisons unstable.
            if (frame.rfind("^c", 0) != 0 && frame != "^\\")
                commands.push_back(frame);
        }
        return commands;
    }

    test::MachineCodesGuard m_MachineCodes;
    // The controller's pauses, once a test records them; it pauses on
    // disconnecting too, after the test body.
    std::vector<int> m_Sleeps;
};

TEST_F(NubrentaTest, ConnectReadsTheLayoutBeforeTheRevisionAndNothingTwice)
{
    Machine([](Gen2State& s) {
        s.config[6] = 1;
        s.config[28] = 2;
        s.config[8] = 4;
        s.heater[5] = 30.0; // the set point 37 is sent
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    const std::vector<std::string> frames = FramesSince(0);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 4),
              (std::vector<std::string>{"^c(4)", "^c(6)", "^c(28)", "QueryRev(0)"}));
    EXPECT_EQ(ControllerSystemType.load(), 3);
    EXPECT_EQ(ControllerSubType.load(), 1);
    EXPECT_EQ(ControllerThirdCode.load(), 2);
    EXPECT_EQ(m_Controller.GetSampleRate(), 2000);
    EXPECT_TRUE(Sent(0, "^x"));
    EXPECT_TRUE(Sent(0, "^y(5)"));
    EXPECT_TRUE(Sent(0, "^C(5,1)"));
    EXPECT_TRUE(Sent(0, "^s(0,5,37.000000)"));
    // No stepper set-up, load cells or emergency-stop check on this tester.
    EXPECT_FALSE(Sent(0, "^X(0,365000)"));
    EXPECT_FALSE(Sent(0, "^c(20)"));

    const size_t before = FrameCount();
    // Already connected: the result is 0, not 1, and no frame goes out.
    EXPECT_EQ(m_Controller.Connect(), 0);
    EXPECT_EQ(FrameCount(), before);
}

TEST_F(NubrentaTest, EveryFailedConnectClosesThePort)
{
    struct Case
    {
        const char* what;
        std::function<void()> fault;
        std::string boxStart;
    };
    // 4.609 must count as lower than 4.61, as a decimal number does; comparing 609 with 61 as
    // whole numbers would accept it.
    const Case cases[] = {
        {"silent", [this] { m_Emulator.InjectFault(EmulatorFault::Silence, -1); },
         "Device Communication Error\nCheck USB cables and ports\n\nPlease exit and restart this software\n"},
        {"old firmware", [this] { Machine([](Gen2State& s) { s.revision[2] = "REV 4.609"; }); },
         "This software requires firmware Rev 4.61 or higher"},
        {"new firmware", [this] { Machine([](Gen2State& s) { s.revision[2] = "REV 5.00"; }); },
         "The firmware on this device requires newer software"},
    };
    for (const Case& c : cases) {
        // The fault is set before Prepare, whose AutoDetect still has to succeed, so only Connect
        // may fail.
        c.fault();
        CNubrenta controller;
        HeadlessUiService ui;
        Prepare(controller, ui);
        EXPECT_EQ(controller.Connect(), -1) << c.what;
        EXPECT_FALSE(controller.IsConnected()) << c.what;
        ASSERT_EQ(ui.Questions().size(), 1u) << c.what;
        EXPECT_EQ(ui.Questions()[0].text.rfind(c.boxStart, 0), 0u) << ui.Questions()[0].text;
        Serial probe;
        // Opening the port from outside is the proof that the failed connect let it go; the probe
        // closes it again for the next case.
        EXPECT_EQ(probe.Open(m_Emulator.PortPath(), SerialSettings{}), SERIAL_OK) << c.what;
        probe.CloseSerialPort();
        // The silence was injected with -1 and must be cleared, and the revision put back, or one
        // case would run with the last one's fault.
        m_Emulator.ClearFaults();
        Machine([](Gen2State& s) { s.revision[2] = "REV 4.75"; });
    }
    CNubrenta absent;
    HeadlessUiService ui;
    absent.SetUiService(&ui);
    absent.SetPortName("/nonexistent/port");
    EXPECT_EQ(absent.Connect(), -1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text,
              "Veltrane Device Not Detected\nPlease ensure that the device is powered "
              "on\nand all cables are properly connected\n\nPlease exit and restart "
              "this software\n\nNubrenta on /nonexistent/port: the port is not there (unplugged, or no such "
              "port)\n");
}

TEST_F(NubrentaTest, InitializeReadsTheImageScaleAndClearsSpeedSwitches)
{
    Machine([](Gen2State& s) {
        s.config[23] = 3;
        s.config[26] = 4;
        s.config[24] = 2;
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    // -1 marks a scale that has not been read yet; Initialize replaces it.
    EXPECT_DOUBLE_EQ(m_Controller.GetImageScale(), -1.0);
    const size_t before = FrameCount();
    EXPECT_EQ(m_Controller.Initialize(), 1);
    EXPECT_NEAR(m_Controller.GetImageScale(), 0.4, 1e-6);
    EXPECT_EQ(Commands(before),
              (std::vector<std::string>{"GetEepromDataFloat(4874)", "^w(11,0)", "^w(14,0)"}));

    // Too small, too large and no number all fall back to 1.0. NaN fails every ordered comparison,
    // so a check that only asks whether the value lies outside the bounds would let it through.
    for (float stored : {0.00005f, 20000.0f, std::nanf("")}) {
        Machine([stored](Gen2State& s) { s.eepromFloats[4874] = stored; });
        m_Controller.Initialize();
        EXPECT_DOUBLE_EQ(m_Controller.GetImageScale(), 1.0) << stored;
    }
}

TEST_F(NubrentaTest, ZoomCheckReplacesAScaleOutsideTheOptics)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    for (float stored : {0.05f, 1.5f}) {
        Machine([stored](Gen2State& s) { s.eepromFloats[4874] = stored; });
        m_Controller.Initialize();
        EXPECT_TRUE(m_Controller.CheckOpticsZoomCalibration()) << stored;
    }
    EXPECT_TRUE(m_Ui.Questions().empty());
    // 2.0 gets past Initialize, which would otherwise have put 1.0 in its place, and fails only
    // the narrower check. That check sets 0.3 and shows one box.
    Machine([](Gen2State& s) { s.eepromFloats[4874] = 2.0f; });
    m_Controller.Initialize();
    EXPECT_FALSE(m_Controller.CheckOpticsZoomCalibration());
    EXPECT_DOUBLE_EQ(m_Controller.GetImageScale(), 0.3);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Optics Zoom Calibration is Invalid\nPlease calibrate using\nTools -> "
              "Calibration -> Optics Zoom Calibration\n");
}

TEST_F(NubrentaTest, AxisCodesMapToMotorsAndDrives)
{
    SubType(0);
    ASSERT_EQ(m_Controller.Connect(), 1);
    // Indexed by axis code: code 2 is motor 4 and drive 34. Codes 0, 4, 7, 8 and 9 share motor 0.
    const int first[] = {0, 3, 4, 5, 0, 1, 2, 0, 0, 0};
    for (int code = 0; code < 10; ++code) {
        EXPECT_EQ(m_Controller.GetMotorIndex(code), first[code]) << code;
        EXPECT_EQ(CNubrenta::GetDriveId(code), 30 + first[code]) << code;
    }
    ControllerSubType = 2;
    EXPECT_EQ(m_Controller.GetMotorIndex(1), 7);
    EXPECT_EQ(m_Controller.GetMotorIndex(2), 8);
    EXPECT_EQ(m_Controller.GetMotorIndex(3), 6);
    // The drive number ignores the sub type: code 3 now reaches motor 6 but stays drive 30 + 5 =
    // 35.
    EXPECT_EQ(CNubrenta::GetDriveId(3), 35);
    EXPECT_EQ(m_Controller.GetMotorIndex(10), -1);
    EXPECT_EQ(CNubrenta::GetDriveId(-1), -1);
}

TEST_F(NubrentaTest, JoggingTexts)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    struct Case
    {
        uint8_t subType;
        std::function<int(CNubrenta&)> call;
        std::string sent;
    };
    // The sign of the speed becomes a direction flag and the number is sent without it: -2.5 gives
    // 0 and 2.50. JogWithMode names the drive, so code 5 is 31, while the other calls name the
    // motor. 12.345 as a float lies just above that value and prints as 12.35. StopJog(1) appears
    // twice because the sub type changes its motor from 3 to 7.
    const Case cases[] = {
        {0, [](CNubrenta& c) { return c.JogVelocity(2, -2.5f); }, "Jogging(4,2,0,2.50)"},
        {0, [](CNubrenta& c) { return c.JogVelocity(2, 0.0f); }, "Jogging(4,2,1,0.00)"},
        {0, [](CNubrenta& c) { return c.JogWithMode(5, 1.0f, 3); }, "Jogging(31,1,1.00,0,3)"},
        {0, [](CNubrenta& c) { return c.JogWithMode(3, -12.345f, 0); }, "Jogging(35,0,12.35,0,0)"},
        {0, [](CNubrenta& c) { return c.StopJog(1); }, "Jogging(3,0,0,0.0)"},
        {1, [](CNubrenta& c) { return c.StopJog(1); }, "Jogging(7,0,0,0.0)"},
        {0, [](CNubrenta& c) { return c.Jog(3, 1, 100.0f); }, "Jogging(5,2,1,100.0)"},
    };
    for (const Case& c : cases) {
        ControllerSubType = c.subType;
        const size_t before = FrameCount();
        EXPECT_EQ(c.call(m_Controller), 0) << c.sent;
        EXPECT_EQ(FramesSince(before), std::vector<std::string>{c.sent});
    }
    // A speed that is no number, or an axis outside the table, sends nothing.
    ControllerSubType = 0;
    const size_t before = FrameCount();
    EXPECT_EQ(m_Controller.JogVelocity(3, std::nanf("")), -1);
    EXPECT_EQ(m_Controller.JogWithMode(3, std::numeric_limits<float>::infinity(), 0), -1);
    EXPECT_EQ(m_Controller.JogVelocity(3, 1e9f), -1);
    EXPECT_EQ(m_Controller.StopJog(12), -1);
    EXPECT_EQ(m_Controller.Jog(-1, 0, 10.0f), -1);
    EXPECT_EQ(FrameCount(), before);
}

TEST_F(NubrentaTest, JoggingMovesTheTestersMotor)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    ASSERT_EQ(m_Controller.JogVelocity(3, 500.0f), 0);
    double um = 0.0;
    const int64_t deadline = ProcessMs() + 5000;
    // Ends at 20 um, at a failed read or at the deadline; the check below fails for the last two.
    while (ProcessMs() < deadline && m_Controller.GetAxisPosition(3, um) == 0 && um < 20.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(um, 20.0);
    ASSERT_EQ(m_Controller.StopJog(3), 0);
    Motors([](MicroTesterModel& m) { EXPECT_EQ(m.motors[5].umPerSecond, 0.0); });
}

TEST_F(NubrentaTest, TravelLimitsAreTheMotorsPositionWindowInCounts)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    // The emulated motor counts 0.05 um; bounds between counts round inward.
    struct Case
    {
        bool enable;
        double low, high;
        int result;
        std::string window; // the position window frame, "" for none
    };
    // -10 / 0.05 = -200 counts. -10.01 is -200.2 and goes up to -200; 10.04 is 200.8 and goes down
    // to 200, so the window stays inside the request. Equal bounds are allowed: 2.5 is 50 twice.
    // 1e12 would be 2e13 counts, too many for 32 bits.
    const Case cases[] = {
        {true, -10.0, 10.0, 0, "^](5,0,1,-200,200)"},
        {true, -10.01, 10.04, 0, "^](5,0,1,-200,200)"},
        {true, 2.5, 2.5, 0, "^](5,0,1,50,50)"},
        {false, 0.0, 0.0, 0, "^](5,0,0)"},
        {true, std::nan(""), 10.0, -1, ""},
        {true, -10.0, std::numeric_limits<double>::infinity(), -1, ""},
        {true, 5.0, -5.0, -1, ""},
        {true, 0.0, 1e12, -1, ""},
    };
    for (const Case& c : cases) {
        const size_t before = FrameCount();
        EXPECT_EQ(m_Controller.LimitTravel(3, c.enable, c.low, c.high), c.result) << c.window;
        std::vector<std::string> windows;
        for (const std::string& frame : FramesSince(before))
            if (frame.rfind("^]", 0) == 0)
                windows.push_back(frame);
        EXPECT_EQ(windows, c.window.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.window})
            << c.low << " " << c.high;
    }
    EXPECT_EQ(m_Controller.LimitTravel(12, true, -1.0, 1.0), -1);
}

TEST_F(NubrentaTest, AJogEndsAtTheMotorsTravelLimit)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    ASSERT_EQ(m_Controller.LimitTravel(3, true, -5.0, 5.0), 0);
    ASSERT_EQ(m_Controller.JogVelocity(3, 500.0f), 0);
    const auto stopped = [this] {
        bool atRest = false;
        Motors([&](MicroTesterModel& m) { atRest = m.motors[5].umPerSecond == 0.0; });
        return atRest;
    };
    const int64_t deadline = ProcessMs() + 5000;
    while (ProcessMs() < deadline && !stopped())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Motors([](MicroTesterModel& m) { EXPECT_DOUBLE_EQ(m.motors[5].um, 5.0); });
    // Back from the limit it runs, and without the limit on past it.
    ASSERT_EQ(m_Controller.JogVelocity(3, -500.0f), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(m_Controller.StopJog(3), 0);
    Motors([](MicroTesterModel& m) { EXPECT_LT(m.motors[5].um, 5.0); });
    // Without bounds in the call the window is lifted; reaching 10, twice the old limit, proves
    // it.
    ASSERT_EQ(m_Controller.LimitTravel(3, false), 0);
    ASSERT_EQ(m_Controller.JogVelocity(3, 500.0f), 0);
    double um = 0.0;
    const int64_t past = ProcessMs() + 5000;
    while (ProcessMs() < past && m_Controller.GetAxisPosition(3, um) == 0 && um < 10.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(um, 10.0);
    ASSERT_EQ(m_Controller.StopJog(3), 0);
}

TEST_F(NubrentaTest, CalibrationIsScaledInTheEepromAndNeverWrittenAfterAFailedRead)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    Machine([](Gen2State& s) {
        // 5.0 lies above the range and counts as 3.0, so a factor of 0.5 stores 1.5. In the same
        // way 0.1 counts as 0.25, and a factor of 2 stores 0.5.
        s.eepromFloats[4857] = 5.0f;
        s.eepromFloats[4861] = 0.1f;
    });
    size_t before = FrameCount();
    EXPECT_EQ(m_Controller.ScaleEepromCalibration(1, 1, 0.5f), 0);
    EXPECT_EQ(FramesSince(before),
              (std::vector<std::string>{"GetEepromDataFloat(4857)", "SetEepromDataFloat(4857,1.5000)"}));
    // Below the range the stored value counts as 0.25.
    EXPECT_EQ(m_Controller.ScaleEepromCalibration(1, 2, 2.0f), 0);
    Machine([](Gen2State& s) {
        EXPECT_FLOAT_EQ(s.eepromFloats[4857], 1.5f);
        EXPECT_FLOAT_EQ(s.eepromFloats[4861], 0.5f);
    });

    before = FrameCount();
    // The mark is written before UpdateFromEeprom; the other way round the update would miss it.
    EXPECT_EQ(m_Controller.MarkMotorCalibrated(3), 0);
    EXPECT_EQ(FramesSince(before),
              (std::vector<std::string>{"SetEepromDataInt32(4873,1)", "UpdateFromEeprom(0)"}));
    Machine([](Gen2State& s) { EXPECT_EQ(s.eepromInts[4873], 1); });

    EXPECT_EQ(m_Controller.ScaleEepromCalibration(1, 1, std::nanf("")), -1);
    m_Emulator.InjectFault(EmulatorFault::Short);
    before = FrameCount();
    // One frame only: after a short reply there is no value to scale, and a write would replace
    // the stored calibration with a wrong one. The address steps by 4: 4853, 4857 and 4861 for 0,
    // 1 and 2.
    EXPECT_NE(m_Controller.ScaleEepromCalibration(1, 0, 0.5f), 0);
    EXPECT_EQ(FramesSince(before), std::vector<std::string>{"GetEepromDataFloat(4853)"});
}

TEST_F(NubrentaTest, PositionsAreReadInMicrometresOrReportedAsFailed)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    Motors([](MicroTesterModel& m) { m.motors[5].um = 123.45; });
    // A value no reading gives here, so the second half can show that a failed read leaves the
    // output alone.
    double um = -1.0;
    ASSERT_EQ(m_Controller.GetAxisPosition(3, um), 0);
    EXPECT_NEAR(um, 123.45, 1e-9);
    um = -1.0;
    m_Emulator.InjectFault(EmulatorFault::Silence);
    EXPECT_NE(m_Controller.GetAxisPosition(3, um), 0);
    EXPECT_DOUBLE_EQ(um, -1.0);
}

TEST_F(NubrentaTest, TimedMovesRunForTheirDistanceAndAreBounded)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    // Set after Connect, so only the move's pause is recorded. The recorder does not wait, so the
    // distance the emulated motor covers is not checked here.
    m_Controller.SetSleep([this](int ms) { m_Sleeps.push_back(ms); });
    size_t before = FrameCount();
    EXPECT_DOUBLE_EQ(m_Controller.MoveRelative(3, -10.0, 50.0f), -10.0);
    EXPECT_EQ(FramesSince(before), (std::vector<std::string>{"^Z(5,0,0,50.0)", "^Z(5,0,0,0.0)"}));
    // 10 um at 50 um/s takes 200 ms; the second frame, with speed 0, ends the move.
    EXPECT_EQ(m_Sleeps, std::vector<int>{200});

    // No number, no speed, or longer than the motion bound (3 s): nothing moves.
    before = FrameCount();
    EXPECT_EQ(m_Controller.MoveRelative(3, std::nan(""), 50.0f), 0.0);
    EXPECT_EQ(m_Controller.MoveRelative(3, 10.0, 0.0f), 0.0);
    EXPECT_EQ(m_Controller.MoveRelative(3, 10.0, -5.0f), 0.0);
    // 1000 / 100 is 10 s, over the bound. The result is the distance moved, so a refusal gives 0.
    EXPECT_EQ(m_Controller.MoveRelative(3, 1000.0, 100.0f), 0.0);
    EXPECT_EQ(m_Controller.MoveRelative(11, 10.0, 100.0f), 0.0);
    EXPECT_EQ(FrameCount(), before);
}

TEST_F(NubrentaTest, IdleMotorsAreSwitchedOffAfterFiveSeconds)
{
    // Declared before the controller, which is built on it and must not outlive it.
    ManualClock clock(1000);
    CNubrenta controller(clock);
    HeadlessUiService ui;
    Prepare(controller, ui);
    SubType(0);
    ASSERT_EQ(controller.Connect(), 1);
    controller.DriveMotor(2, 2, 1); // motor 4
    EXPECT_TRUE(controller.IsMotorSwitchedOn(4));
    // Speed 0 stops the motor but leaves it switched on, and the idle time runs from here: 4900 ms
    // is too short, 5100 ms is enough.
    controller.DriveMotor(2, 0, 1);
    clock.Advance(4900);
    EXPECT_EQ(controller.SwitchOffIdleMotors(), 0);
    clock.Advance(200);
    size_t before = FrameCount();
    EXPECT_EQ(controller.SwitchOffIdleMotors(), 1);
    EXPECT_EQ(Commands(before), std::vector<std::string>{"^w(40,4,0)"});
    EXPECT_FALSE(controller.IsMotorSwitchedOn(4));
    EXPECT_EQ(controller.SwitchOffIdleMotors(), 0);
    Motors([](MicroTesterModel& m) { EXPECT_EQ(m.motors[4].switchValue, 0); });
}

TEST_F(NubrentaTest, SpeedCodeJogsReachEveryMotorOfBothLayouts)
{
    SubType(1);
    ASSERT_EQ(m_Controller.Connect(), 1);
    size_t before = FrameCount();
    // Axis code 1 is motor 7 here: jogged by its speed, never switched.
    m_Controller.DriveMotor(1, 2, 1);
    // The repeated speed sends nothing: the two calls give one frame.
    m_Controller.DriveMotor(1, 2, 1);
    m_Controller.DriveMotor(1, 0, 1);
    m_Controller.DriveMotor(5, 3, 0);
    m_Controller.DriveMotor(5, -1, 0);
    EXPECT_EQ(Commands(before),
              (std::vector<std::string>{"^Z(7,0,1,200.0)", "^Z(7,0,1,0.0)", "^Z(1,0,9,0)", "^Z(1,0,0,0)"}));
    EXPECT_TRUE(m_Controller.IsMotorSwitchedOn(7));
    before = FrameCount();
    // Axis code 1 returns 1 as well but sends no frame, since it is motor 7 here; code 5 is motor
    // 1 and is switched.
    EXPECT_EQ(m_Controller.SetMotorSwitch(1, 0), 1);
    EXPECT_EQ(m_Controller.SetMotorSwitch(5, 1), 1);
    EXPECT_EQ(Commands(before), std::vector<std::string>{"^w(40,1,1)"});
    // The second layout's motors 6 to 8 are not looked at by the idle switch-off.
    EXPECT_EQ(m_Controller.SwitchOffIdleMotors(), 0);
}

TEST_F(NubrentaTest, SettingsBlockRoundTrips)
{
    // The text begins after the version and the name. The block's end is found by reading one
    // token too far, so 5 is handed back in token for the next reader.
    std::istringstream in("\tAutoDetectCOM\tTemperature\t36.5\tNoHeater\tLogging\n5\tNext");
    CNubrenta controller;
    std::string token;
    controller.ReadSettings(in, 4, token);
    EXPECT_EQ(token, "5");
    std::ostringstream out;
    controller.WriteSettings(out);
    // The input's leading tab is an empty field, which comes back as the doubled tab after the
    // name.
    EXPECT_EQ(out.str(), "4\tNubrenta\t\tAutoDetectCOM\tTemperature\t36.5\tNoHeater\tLogging\n");
}

} // namespace
} // namespace orbisk
