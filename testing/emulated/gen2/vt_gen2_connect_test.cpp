/*
 * Follows a connection from port detection through identification, the checks on firmware, load
 * cells, motors and axes, to disconnecting. Each test prepares the emulated machine or injects a
 * link fault first, then connects and checks the result, the link status and the message boxes. A
 * refused connect returns -1, leaves the driver unconnected and shows one box with the reason.
 * After a link fault the status stays set, and further commands are refused without sending until
 * it is cleared.
 */
#include "testing/emulated/gen2_fixture.h"

#include "devices/controller_system.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>

namespace orbisk {
namespace {

using emulators::EmulatorFault;
using emulators::Gen2State;

// Leaves connecting to the tests, since most of them have to change the machine or the link
// beforehand.
class Gen2Connect : public Gen2Fixture
{
};

TEST_F(Gen2Connect, ConnectsIdentifiesAndReadsTheMachine)
{
    // The three type codes get different values, so a mix-up between entries 4, 6 and 28 would
    // show in the globals checked below.
    Machine([](Gen2State& s) {
        s.config[4] = 0;
        s.config[6] = 2;
        s.config[28] = 7;
        s.config[8] = 4;
        s.loadCells[1].storedSerial = 999; // a changed load cell on channel 1
    });
    ASSERT_EQ(m_Controller.Connect(), 1);
    EXPECT_TRUE(m_Controller.IsConnected());
    EXPECT_EQ(m_Controller.m_IdentificationLines.size(), 4u);
    EXPECT_EQ(m_Controller.m_FirmwareRevision, 4750);
    EXPECT_EQ(ControllerSystemType.load(), 0);
    EXPECT_EQ(ControllerSubType.load(), 2);
    EXPECT_EQ(ControllerThirdCode.load(), 7);
    EXPECT_EQ(m_Controller.GetSampleRate(), 2000);
    ASSERT_EQ(m_Controller.GetAxisCount(), 2);
    EXPECT_EQ(m_Controller.m_Axes[1].name, "Y");
    EXPECT_EQ(m_Controller.m_Axes[1].motorIndex, 1);

    const LoadCellRecord& x = m_Controller.m_LoadCells[0];
    EXPECT_EQ(x.serialNumber, 1001);
    EXPECT_EQ(x.detected, 1);
    // Channel 0 still carries the serial number the controller has stored, so it is unchanged;
    // channel 1, with 999 stored, is the counterpart.
    EXPECT_EQ(x.changed, 0);
    EXPECT_EQ(x.sensorKind, 1);
    EXPECT_EQ(x.gain, 1); // sign 0 on a machine other than Torvanel
    EXPECT_DOUBLE_EQ(x.amplifierA, 5.0);
    EXPECT_DOUBLE_EQ(x.calibrationConstant, 100.0);
    // Capacity times 0.3182 over the calibration factor: 25000 * 0.3182 / 30 is about 265.17 per
    // step.
    EXPECT_NEAR(x.scale, 25000 * 0.3182 / 30.0, 1e-6);
    EXPECT_EQ(m_Controller.m_LoadCells[1].changed, 1);
    // The label shows the capacity in newtons, a hundredth of the stored value: 25000 gives
    // 250.0N.
    EXPECT_EQ(m_Controller.GetLoadCellLabel(0), "250.0N, Ser.No. 1001");
    EXPECT_EQ(m_Controller.GetMotorDriverType(0), 0);

    // The motor records: scale and the rate table the acceleration codes index.
    ASSERT_TRUE(m_Controller.HasMotorRecords());
    EXPECT_DOUBLE_EQ(m_Controller.GetMotorRecordScale(0), 2.5);
    EXPECT_DOUBLE_EQ(m_Controller.GetMotorRecordRate(0, 10), 10000.0);
    EXPECT_DOUBLE_EQ(m_Controller.GetMotorRecordRate(1, 3), 3000.0);
    // A rate code or a motor without a record reads as 0.0, so callers must not divide by a rate
    // before checking it.
    EXPECT_DOUBLE_EQ(m_Controller.GetMotorRecordRate(0, 11), 0.0);
    EXPECT_DOUBLE_EQ(m_Controller.GetMotorRecordRate(6, 3), 0.0);
}

TEST_F(Gen2Connect, ConnectingTwiceSendsNothing)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    const size_t before = FrameCount();
    // On an open connection both steps return 0, which means nothing was done, and not the 1 of a
    // fresh connect. The unchanged frame count shows that the controller is not identified or set
    // up a second time.
    EXPECT_EQ(m_Controller.OpenConnection(), 0);
    EXPECT_EQ(m_Controller.InitializeController(), 0);
    EXPECT_EQ(FrameCount(), before);
}

TEST_F(Gen2Connect, FirmwareOutsideTheWindowIsRefusedWithOneBox)
{
    struct Case
    {
        std::string line;
        int result;
        std::string boxStart;
    };
    // The lower bound 4.61 is included and the upper bound 5.00 is not. A line without a number is
    // treated like firmware that is too old.
    const Case cases[] = {
        {"REV 4.60", -1, "This software requires firmware Rev 4.61 or higher"},
        {"REV 4.61", 1, ""},
        {"REV 4.999", 1, ""},
        {"REV 5.00", -1, "The firmware on this device requires newer software"},
        {"Firmware", -1, "This software requires firmware Rev 4.61"},
    };
    for (const Case& c : cases) {
        // A new driver and a new box list for each case, so no status or message carries over from
        // the case before.
        vtGen2 controller;
        HeadlessUiService ui;
        controller.SetUiService(&ui);
        controller.SetByteTimeoutMs(300);
        controller.SetPollIntervals(0, 2);
        controller.AutoDetect(m_Ports);
        // Only the third identification line holds the revision, and it must be in place before
        // Connect reads it.
        Machine([&](Gen2State& s) { s.revision[2] = c.line; });
        EXPECT_EQ(controller.Connect(), c.result) << c.line;
        if (c.result < 0) {
            EXPECT_FALSE(controller.IsConnected()) << c.line;
            ASSERT_EQ(ui.Questions().size(), 1u) << c.line;
            EXPECT_EQ(ui.Questions()[0].text.rfind(c.boxStart, 0), 0u) << ui.Questions()[0].text;
            EXPECT_EQ(ui.Questions()[0].caption, "Error");
            // The port was closed: it can be opened again.
            Serial probe;
            EXPECT_EQ(probe.Open(m_Emulator.PortPath(), SerialSettings{}), SERIAL_OK) << c.line;
            probe.CloseSerialPort();
        } else {
            EXPECT_TRUE(ui.Questions().empty()) << c.line;
            // Frees the port, which the next case opens with its own driver.
            controller.Disconnect();
        }
    }
}

TEST_F(Gen2Connect, SilentControllerFailsIdentificationWithItsMessage)
{
    m_Emulator.InjectFault(EmulatorFault::Silence);
    EXPECT_EQ(m_Controller.Connect(), -1);
    EXPECT_FALSE(m_Controller.IsConnected());
    // Many commands would follow in a normal connect. One box shows that the first timeout ends it
    // instead of each command reporting its own.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Device Communication Error\nCheck USB cables and ports\n\nvtGen2 on " +
                                            m_Emulator.PortPath() + ": no answer (the link fell silent)\n");
    EXPECT_EQ(m_Controller.m_LinkStatus, SERIAL_READ_TIMEOUT);
}

// A controller that answers every command, a second late, would hold the
// connect for minutes and then miss the run's half-second waits: it is
// refused with that reason after its identification, within the connect's
// 20 s reply wait.
TEST_F(Gen2Connect, AControllerThatAnswersSlowlyIsRefusedWithThatReason)
{
    m_Emulator.SetReplyDelayMs(1000);
    // Far above the 1000 ms delay, so no single reply times out. The refusal must then come from
    // the check on slow replies, and the message asserted below tells it apart from a silent link.
    m_Controller.SetByteTimeoutMs(20000);
    // Timed on the controller's own clock, on which the driver waits for
    // its replies: within the first reply wait, not after many.
    const int64_t start = m_Emulator.RunTimeMs();
    EXPECT_EQ(m_Controller.Connect(), -1);
    const int64_t ms = m_Emulator.RunTimeMs() - start;
    std::cout << "Refused after " << ms << " ms of the controller's own time\n";
    // At one second a reply, a connect that went through more than 20 commands before giving up
    // would break this bound.
    EXPECT_LT(ms, 20000) << "refused after " << ms << " ms of the controller's own time";
    EXPECT_FALSE(m_Controller.IsConnected());
    EXPECT_EQ(m_Controller.LinkFaultText(),
              "vtGen2 on " + m_Emulator.PortPath() + ": replies too slow to connect");
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Device Communication Error\nCheck USB cables and ports\n\nvtGen2 on " +
                                            m_Emulator.PortPath() + ": replies too slow to connect\n");
}

// A port that will not open is told with the port and why: the device's own
// words where the port is not there, what to do where it cannot be used.
TEST_F(Gen2Connect, PortThatDoesNotOpenReportsTheDevice)
{
    vtGen2 missing;
    // The three drivers in this test share one box list, so the expected count grows by one with
    // each failed connect.
    missing.SetUiService(&m_Ui);
    missing.SetPortName("/dev/ttyNoSuchPort");
    EXPECT_EQ(missing.Connect(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Veltrane Device Not Detected\nPlease ensure that the device is powered on\nand all cables are "
              "properly connected\n\nvtGen2 on /dev/ttyNoSuchPort: the port is not there (unplugged, or no such "
              "port)\n");
    Serial holder;
    // Keeps the emulator's port open, so that the driver meets a port that exists but is taken.
    ASSERT_EQ(holder.Open(m_Emulator.PortPath(), SerialSettings{}), SERIAL_OK);
    vtGen2 held;
    held.SetUiService(&m_Ui);
    held.SetPortName(m_Emulator.PortPath());
    EXPECT_EQ(held.Connect(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[1].text, "vtGen2's port " + m_Emulator.PortPath() +
                                            " is in use by another program.\nClose the program that holds it and "
                                            "try again.\n");
    EXPECT_EQ(held.LinkFaultText(), "vtGen2 on " + m_Emulator.PortPath() + ": the port is in use by another program");
    holder.CloseSerialPort();

    vtGen2 controller;
    controller.SetUiService(&m_Ui);
    // A file that exists and can be opened but is no terminal, which separates this case from the
    // missing port above.
    controller.SetPortName("/etc/passwd");
    EXPECT_EQ(controller.Connect(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 3u);
    EXPECT_EQ(m_Ui.Questions()[2].text, "vtGen2's port /etc/passwd is not a serial device.\nChoose the device's "
                                        "serial port in the hardware settings.\n");
    EXPECT_NE(controller.m_LinkStatus, 0);
    // The failed link refuses every command.
    EXPECT_EQ(controller.GetConfigValue(4), 0);
    // A refused GetConfigValue gives 0, which is also a value a machine can hold, so a caller
    // needs m_LinkStatus to tell the two apart. ResetAll shows the refusal by its -1.
    EXPECT_EQ(controller.ResetAll(), -1);
}

TEST_F(Gen2Connect, ImplausibleMotorScaleFailsTheConnect)
{
    // NaN and infinity need their own attention: NaN is neither above nor below any limit. The
    // negative scale would reverse the direction of motion, and 1e9 is beyond the maximum.
    for (float scale : {std::nanf(""), std::numeric_limits<float>::infinity(), 1e9f, -2.5f}) {
        Machine([scale](Gen2State& s) { s.motors[1].scale = scale; });
        vtGen2 controller;
        HeadlessUiService ui;
        controller.SetUiService(&ui);
        controller.SetByteTimeoutMs(300);
        ASSERT_TRUE(controller.AutoDetect(m_Ports));
        EXPECT_EQ(controller.Connect(), -1) << scale;
        EXPECT_FALSE(controller.IsConnected());
        ASSERT_EQ(ui.Questions().size(), 1u);
        // Motors are numbered from 0 in this message, so "Motor 1" is motors[1].
        EXPECT_EQ(ui.Questions()[0].text.rfind("Motor 1 reports a scale of ", 0), 0u)
            << ui.Questions()[0].text;
    }
    // The maximum itself is still accepted. The successful connect also shows that the refused
    // ones released the port.
    Machine([](Gen2State& s) { s.motors[1].scale = kGen2MaxMotorScale; });
    EXPECT_EQ(m_Controller.Connect(), 1);
}

TEST_F(Gen2Connect, AxisNameThatWouldSplitInTheAxisLogFailsTheConnect)
{
    struct Case
    {
        std::string name;
        std::string box;
    };
    // Each kind of separator has its own wording, and the box quotes the name unchanged, control
    // characters included. An empty name is refused too, as it would leave a column out.
    const Case cases[] = {
        {"Left Y", "The name of axis 1 (\"Left Y\") holds a blank\n"},
        {"Y\t2", "The name of axis 1 (\"Y\t2\") holds a tab\n"},
        {"Y\r\n", "The name of axis 1 (\"Y\r\n\") holds a line break\n"},
        {"", "The name of axis 1 (\"\") is empty\n"},
    };
    for (const Case& c : cases) {
        Machine([&c](Gen2State& s) { s.axes[1].name = c.name; });
        vtGen2 controller;
        HeadlessUiService ui;
        controller.SetUiService(&ui);
        controller.SetByteTimeoutMs(300);
        ASSERT_TRUE(controller.AutoDetect(m_Ports));
        EXPECT_EQ(controller.Connect(), -1) << c.name;
        EXPECT_FALSE(controller.IsConnected());
        ASSERT_EQ(ui.Questions().size(), 1u) << c.name;
        EXPECT_EQ(ui.Questions()[0].text.rfind(c.box, 0), 0u) << ui.Questions()[0].text;
    }
    // Hyphen, comma and quotes do not split a field, so they pass and arrive unaltered.
    Machine([](Gen2State& s) { s.axes[1].name = "Y-2,\"b\""; });
    ASSERT_EQ(m_Controller.Connect(), 1);
    EXPECT_EQ(m_Controller.m_Axes[1].name, "Y-2,\"b\"");
}

TEST_F(Gen2Connect, MissingLoadCellFailsTheConnectWithoutEndingTheProgram)
{
    // Marks the second cell's chip as not programmed. Unlike motors and axes, load cells are
    // numbered from 1 in their message, so index 1 appears as "LoadCell 2".
    Machine([](Gen2State& s) { s.loadCells[1].programmed = 0; });
    EXPECT_EQ(m_Controller.Connect(), -1);
    EXPECT_FALSE(m_Controller.IsConnected());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].caption, "Load Cell Communication Error");
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("LoadCell 2 ID Chip Not Detected\n", 0), 0u);
    // The same code that an ordinary Disconnect leaves: the failed connect still signs off from
    // the controller.
    Machine([](Gen2State& s) { EXPECT_EQ(s.disconnectCode, 0); });
}

TEST_F(Gen2Connect, IgnoredLoadCellErrorsLetTheConnectGoOn)
{
    Machine([](Gen2State& s) { s.loadCells[1].programmed = 0; });
    std::istringstream block("COM1\tIgnoreLoadcellErrors\nnext");
    std::string token;
    // Takes the option from a tab-separated settings line. The same line names COM1 as port, so
    // the detection has to run after it to select the emulator's port.
    m_Controller.ReadSettings(block, 0, token);
    m_Controller.AutoDetect(m_Ports);
    EXPECT_EQ(m_Controller.Connect(), 1);
    // The cell is still recorded as not detected. The option only suppresses the box and the
    // refusal.
    EXPECT_EQ(m_Controller.m_LoadCells[1].detected, 0);
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(Gen2Connect, LinkFaultsGiveTheirCodeOnceAndRefuseLaterCommands)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    struct Case
    {
        const char* name;
        std::function<void()> inject;
        std::function<int()> command;
        int status;
    };
    // Each case pairs a fault with a command whose reply it spoils: no reply at all, a binary
    // block that ends early, and a line longer than the buffer. The first two end as a timeout,
    // because missing bytes look the same as silence.
    const Case cases[] = {
        {"no reply", [&] { m_Emulator.InjectFault(EmulatorFault::Silence); },
         [&] { return m_Controller.ResetAll(); }, SERIAL_READ_TIMEOUT},
        {"short binary reply", [&] { m_Emulator.InjectFault(EmulatorFault::Short); },
         [&] {
             Gen2LoadCellRom rom;
             return m_Controller.ReadLoadCellSrom(0, rom);
         },
         SERIAL_READ_TIMEOUT},
        {"over-long line", [&] { Machine([](Gen2State& s) { s.overLongLine = true; }); },
         [&] { return m_Controller.ReadBusy(); }, SERIAL_BUFFER_FULL},
    };
    for (const Case& c : cases) {
        // The status stays set after a fault and blocks every command, so it must be cleared for
        // the next case to send anything.
        m_Controller.m_LinkStatus = 0;
        const size_t boxes = m_Ui.Questions().size();
        c.inject();
        EXPECT_NE(c.command(), 0) << c.name;
        EXPECT_EQ(m_Controller.m_LinkStatus, c.status) << c.name;
        // Counted after the failing command. The two calls that follow must return -1 without
        // adding a frame, and the fault must have raised exactly one box in total.
        const size_t before = FrameCount();
        EXPECT_EQ(m_Controller.SetConfigValue(5, 1), -1) << c.name;
        EXPECT_EQ(m_Controller.ReadBusy(), -1) << c.name;
        EXPECT_EQ(FrameCount(), before) << c.name;
        EXPECT_EQ(m_Ui.Questions().size(), boxes + 1) << c.name;
        // Drops bytes left over from the spoiled reply, which the next case could otherwise take
        // for its own answer.
        m_Controller.ClearBuffers();
    }
}

TEST_F(Gen2Connect, DroppedLinkGivesTheReadError)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    // The cable goes while the controller is answering: the command was sent,
    // the reply never comes.
    m_Emulator.InjectFault(EmulatorFault::DropLink);
    // The 1 means that the command went out and its reply failed. The -1 of the second call means
    // that it was never sent, because the status was already set.
    EXPECT_EQ(m_Controller.ResetAll(), 1);
    EXPECT_EQ(m_Controller.m_LinkStatus, SERIAL_READ_ERROR);
    EXPECT_EQ(m_Controller.ResetAll(), -1);
}

TEST_F(Gen2Connect, FirstOfTwoMatchingPortsIsTaken)
{
    std::vector<SerialPortInfo> ports = m_Ports;
    // The port in front has a different hardware ID and must be passed over. The one added at the
    // end does match, so the emulator's port is chosen for its place in the list and not for being
    // the only match.
    ports.insert(ports.begin(), {"", "", "", "USB\\VID_0403&PID_6001", false, "", "/dev/ttyUSB7"});
    ports.push_back({"", "", "", "USB\\VID_03EB&PID_2404&REV_0100", false, "", "/dev/ttyACM9"});
    vtGen2 controller;
    ASSERT_TRUE(controller.AutoDetect(ports));
    EXPECT_EQ(controller.GetPortName(), m_Emulator.PortPath());
    // With detection switched off the call returns false even though the list holds matching
    // ports.
    controller.SetAutoDetect(false);
    EXPECT_FALSE(controller.AutoDetect(ports));
}

TEST_F(Gen2Connect, DisconnectHoldsAndSendsTheCodeWithoutWaiting)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    m_Controller.Disconnect();
    EXPECT_FALSE(m_Controller.IsConnected());
    // Read from the emulator's state, since the driver can no longer ask the controller once it
    // has disconnected.
    Machine([](Gen2State& s) { EXPECT_EQ(s.disconnectCode, 0); });
}

} // namespace
} // namespace orbisk
