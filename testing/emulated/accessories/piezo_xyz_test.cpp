/*
 * Checks the piezo driver against an emulated controller: how a distance in micrometres becomes a
 * step level, an amplitude and a step count, how jogs and refused commands behave, and how the
 * wait for a move ends. PiezoTest connects before the test body and clears the command record, so
 * a test sees only what it caused. Moves() reads and clears that record, which makes the order of
 * the checks matter. The settings tests need no device: they compare blocks read and written back,
 * and search port lists made by hand.
 */
#include "devices/accessories/piezo_xyz.h"

#include "emulators/accessories/piezo_model.h"
#include "platform/clock.h"
#include "testing/emulated/accessory_fixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

namespace orbisk {
namespace {

class PiezoTest : public AccessoryFixture<emulators::PiezoModel, PiezoXYZ>
{
protected:
    void SetUp() override
    {
        AccessoryFixture::SetUp();
        // Polling every millisecond keeps the waits for a move short in the tests.
        m_Device.SetPollIntervalMs(1);
        ASSERT_EQ(m_Device.Connect(), 1);
        // Connecting sends commands of its own, a brief jog among them, which would otherwise head
        // the first list a test compares.
        ForgetCommands();
    }
    // The commands since the last look, the error checks left out.
    std::vector<std::string> Moves()
    {
        // Copying and clearing lock the model separately, so call this only when no driver call is
        // under way.
        std::vector<std::string> commands = Commands();
        commands.erase(std::remove(commands.begin(), commands.end(), "TE"), commands.end());
        ForgetCommands();
        return commands;
    }
};

using Lines = std::vector<std::string>;

// The last argument of RelativeMove is the step level: -1 leaves the choice to the driver, 0 names
// a level, and 4 is out of range.
TEST_F(PiezoTest, RelativeMovesChooseTheirStepLevel)
{
    // Moves end at once: the next may follow without a wait.
    Machine([](emulators::PiezoState& s) { s.microsecondsPerStep = 0; });
    // 10 um on Z: 125, 67 and 40 steps at levels 3 to 1 are too many; level 0 gives 28.
    const std::optional<double> z = m_Device.RelativeMove(3, 10.0, -1);
    ASSERT_TRUE(z);
    // 28 steps of 0.35 um are 9.8 um: the result is the distance that whole steps cover, not the
    // 10 um asked for.
    EXPECT_DOUBLE_EQ(*z, 9.8);
    // The channel is selected first, then the amplitude is set for both directions, and only then
    // does the relative move go out.
    EXPECT_EQ(Moves(), (Lines{"CC3", "01SU50", "01SU-50", "01PR28"}));

    // -1 um on X: level 3 (0.1 um a step) takes 10 steps at amplitude 20. The
    // brief jog of the connection may have moved X already on a slow machine.
    const auto xSteps = [this] { return Machine([](emulators::PiezoState& s) { return s.position[1]; }); };
    // Only the difference is compared, because the starting position is not certain to be zero.
    const int64_t xBefore = xSteps();
    const std::optional<double> x = m_Device.RelativeMove(1, -1.0, -1);
    ASSERT_TRUE(x);
    EXPECT_DOUBLE_EQ(*x, -1.0);
    EXPECT_EQ(Moves(), (Lines{"CC1", "01SU20", "01SU-20", "01PR-10"}));
    EXPECT_EQ(xSteps() - xBefore, -10);

    // Less than a step sends the amplitude but no move; the channel stays selected.
    EXPECT_EQ(m_Device.RelativeMove(1, 0.05, 0), 0.0);
    EXPECT_EQ(Moves(), (Lines{"01SU50", "01SU-50"}));
    // An unknown channel gives 0.0 and sends nothing, whereas the bad values below give no result
    // at all.
    EXPECT_EQ(m_Device.RelativeMove(7, 5.0, -1), 0.0);
    EXPECT_TRUE(Moves().empty());

    // Values a controller must never get.
    EXPECT_FALSE(m_Device.RelativeMove(3, std::nan(""), -1));
    // 1e300 is finite, so a check for NaN alone would let it through, yet its step count fits no
    // integer type.
    EXPECT_FALSE(m_Device.RelativeMove(3, 1e300, -1));
    EXPECT_FALSE(m_Device.RelativeMove(3, 1.0, 4));
    EXPECT_TRUE(Moves().empty());
    EXPECT_EQ(m_Device.MicronsToSteps(3, 10.0), 28);
    EXPECT_EQ(m_Device.MicronsToSteps(2, -1.03), -2);
    EXPECT_EQ(m_Device.MicronsToSteps(5, 1.0), 5);
}

TEST_F(PiezoTest, AmplitudesAndJogs)
{
    // 51 is just past the limit and nothing is sent; -50 is accepted, and its sign decides which
    // direction is set first.
    EXPECT_EQ(m_Device.SetStepAmplitude(51), -1);
    EXPECT_TRUE(Moves().empty());
    EXPECT_EQ(m_Device.SetStepAmplitude(-50), 1);
    EXPECT_EQ(Moves(), (Lines{"01SU-50", "01SU50"}));
    EXPECT_EQ(m_Device.SetJogAmplitude(2, 3), 1);
    EXPECT_EQ(Moves(), (Lines{"CC2", "01SU40", "01SU-40"}));

    EXPECT_EQ(m_Device.MotorJog(2, 3, false), 1);
    // The speed given is not the number sent: 3 goes out as JA4 and 4 as JA-3, the minus coming
    // from the last argument.
    EXPECT_EQ(Machine([](emulators::PiezoState& s) { return s.jogSpeed; }), 4);
    // The status is 2 during the jog and 0 after the stop. Asking for it sends "1TS", which is why
    // that appears twice in the list below.
    EXPECT_EQ(m_Device.GetAxisStatus(), 2);
    EXPECT_EQ(m_Device.MotorStopJog(2), 1);
    EXPECT_EQ(m_Device.GetAxisStatus(), 0);
    EXPECT_EQ(m_Device.MotorJog(2, 4, true), 1);
    EXPECT_EQ(m_Device.MotorJog(2, 9, false), -1); // no such speed: nothing sent
    EXPECT_EQ(Moves(), (Lines{"01JA4", "1TS", "01JA0", "1TS", "01JA-3"}));

    // The three channels get the default amplitude of 50, both directions each, whatever the calls
    // above have set.
    m_Device.ApplySettings();
    EXPECT_EQ(Moves(),
              (Lines{"CC1", "01SU50", "01SU-50", "CC2", "01SU50", "01SU-50", "CC3", "01SU50", "01SU-50"}));
}

// A command the controller refuses once is sent again; one it refuses twice
// is an error the caller gets back.
TEST_F(PiezoTest, ControllerErrorsAreResentThenReturned)
{
    Machine([](emulators::PiezoState& s) { s.failFirstTry = true; });
    const std::optional<double> moved = m_Device.RelativeMove(3, 10.0, -1);
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(*moved, 9.8);
    // Each command appears twice, refused and then accepted. The repeat follows directly, before
    // the next command, so the order of the sequence is kept.
    EXPECT_EQ(Moves(), (Lines{"CC3", "CC3", "01SU50", "01SU50", "01SU-50", "01SU-50", "01PR28", "01PR28"}));
    EXPECT_EQ(m_Log.find("PiezoXYZ Error"), std::string::npos);

    Machine([](emulators::PiezoState& s) {
        s.failFirstTry = false;
        s.refuseAll = true;
    });
    EXPECT_FALSE(m_Device.RelativeMove(1, 10.0, -1));
    // Two refusals of the same command make one log entry; the move that depended on it logs its
    // own.
    EXPECT_EQ(LogCount("PiezoXYZ Error: SetChannel\n"), 1u);
    EXPECT_EQ(LogCount("PiezoXYZ Error: RelativeMove\n"), 1u);
    EXPECT_EQ(m_Device.GetCurrentChannel(), 3); // the refused channel is not taken as selected
    EXPECT_EQ(m_Device.SetStepAmplitude(30), -6);
    EXPECT_EQ(LogCount("PiezoXYZ Error: SetStepAmplitude+\n"), 1u);
    EXPECT_LT(m_Device.MotorJog(3, 1, false), 0);
    EXPECT_EQ(LogCount("PiezoXYZ Error: MotorJog\n"), 1u);
    // A refusal ends the sequence: no amplitude or move follows the refused CC1, and no 01SU-30
    // follows 01SU30. The jog needs no CC3 because channel 3 is still the selected one.
    EXPECT_EQ(Moves(), (Lines{"CC1", "CC1", "01SU30", "01SU30", "01JA1", "01JA1"}));
}

TEST_F(PiezoTest, MoveAndWaitWaitsForTheAxisWithinItsBound)
{
    // At 2 ms a step the 28 steps take about 56 ms, so an idle axis right after the call shows
    // that the driver has waited.
    Machine([](emulators::PiezoState& s) { s.microsecondsPerStep = 2000; });
    const std::optional<double> moved = m_Device.MoveAndWait(3, 10.0, -1);
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(*moved, 9.8);
    EXPECT_EQ(m_Device.GetAxisStatus(), 0);

    // A move that does not end is stopped at its bound.
    m_Device.SetMoveTimeBaseMs(50);
    // At 10 s a step the 28 steps would take 280 s, so only the bound can end this wait.
    Machine([](emulators::PiezoState& s) { s.microsecondsPerStep = 10'000'000; });
    ForgetCommands();
    EXPECT_FALSE(m_Device.MoveAndWait(3, 10.0, -1));
    const Lines commands = Moves();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "01ST");
    EXPECT_EQ(m_Device.GetAxisStatus(), 0);
    EXPECT_EQ(LogCount("PiezoXYZ Error: MoveAndWait on channel 3 did not end in time\n"), 1u);
}

// A stop ends the wait for a long move within a reply's bound, the axis stopped.
TEST_F(PiezoTest, MoveAndWaitYieldsToAStop)
{
    // The large time base keeps the ordinary bound out of the way, so that the stop is what ends
    // the wait.
    m_Device.SetMoveTimeBaseMs(20000);
    Machine([](emulators::PiezoState& s) { s.microsecondsPerStep = 10'000'000; });
    ForgetCommands();
    int64_t stoppedMs = 0;
    std::thread stopper([&] {
        // The pause lets the main thread get into its wait before the stop arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stoppedMs = ProcessMs();
        m_Device.BoundWaitsForStop();
    });
    EXPECT_FALSE(m_Device.MoveAndWait(3, 10.0, -1));
    // The time is taken before the join so that joining does not count; `stoppedMs` is read only
    // after it, when the other thread's write is complete.
    const int64_t endedMs = ProcessMs();
    stopper.join();
    EXPECT_LT(endedMs - stoppedMs, Device::kStopReplyTimeoutMs)
        << "the wait ended " << endedMs - stoppedMs << " ms after the stop";
    const Lines commands = Moves();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "01ST");
    EXPECT_EQ(LogCount("PiezoXYZ Error: MoveAndWait on channel 3 was stopped\n"), 1u);
}

TEST_F(PiezoTest, ConnectFailsVisiblyWithoutTheController)
{
    // SetUp has already connected, so the link is closed first and the silent controller meets a
    // new connect.
    m_Device.Disconnect();
    Machine([](emulators::PiezoState& s) { s.silent = true; });
    EXPECT_EQ(m_Device.Connect(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Piezo AG-UC8 Controller Not Communicating\n", 0), 0u);
    EXPECT_EQ(LogCount("PiezoXYZ (device 0) on port \"" + m_Emulator.PortPath() + "\": connection failed\n"),
              1u);

    // This driver is not the fixture's, so it needs the user interface set by hand. A port that
    // does not open asks "Not Detected", while one that opens without a reply asks "Not
    // Communicating".
    PiezoXYZ absent;
    absent.SetUiService(&m_Ui);
    absent.SetPortName("/dev/nonexistent-tty");
    EXPECT_EQ(absent.Connect(), -1);
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[1].text.rfind("Piezo AG-UC8 Controller Not Detected\n", 0), 0u);
}

// Reads a block and returns what the device writes back. Id and type are taken off here because
// ReadSettings starts after them; `next`, if given, receives the token that ended the block.
std::string RoundTrip(Device& device, const std::string& block, std::string* next = nullptr)
{
    std::istringstream in(block);
    int32_t id = 0;
    std::string type;
    in >> id >> type;
    std::string token;
    device.ReadSettings(in, id, token);
    if (next != nullptr)
        *next = token;
    std::ostringstream out;
    device.WriteSettings(out);
    return out.str();
}

TEST(PiezoSettingsTest, BlocksReadBackAsWritten)
{
    PiezoXYZ fresh;
    std::ostringstream out;
    fresh.WriteSettings(out);
    // The unset port name leaves an empty field, hence the two tabs in a row, and no X values are
    // written while they are at their defaults.
    EXPECT_EQ(out.str(),
              "0\tPiezoXYZ\tZumperstep 0.35 0.7 0.25 0.45 0.15 0.3 0.08 0.15\t\tStepAmplitude  50\n");

    const std::string full =
        "4\tPiezoXYZ\tZumperstep 0.3 0.6 0.2 0.4 0.1 0.2 0.05 0.1\tXumperstep2 0.5 0.6 0.3 0.4 "
        "0.2 0.3 0.1 0.2\t/dev/ttyUSB0\tAutoDetectCOM\tStepAmplitude  35\tRS232\n";
    PiezoXYZ piezo;
    std::string next;
    EXPECT_EQ(RoundTrip(piezo, full + "5 KeyenceGT", &next), full);
    EXPECT_EQ(next, "5");
    EXPECT_TRUE(piezo.IsAutoDetect());
    EXPECT_EQ(piezo.GetStepAmplitudeSetting(), 35);

    // Older blocks: two first values without "Zumperstep", and the two legacy X values.
    PiezoXYZ legacy;
    // The old step values are read past but not kept: the default table is written, while the port
    // and the amplitude survive.
    EXPECT_EQ(RoundTrip(legacy, "2\tPiezoXYZ\t0.43 0.5\tXumperstep 0.6 0.4\tCOM7\tStepAmplitude 40\n"),
              "2\tPiezoXYZ\tZumperstep 0.35 0.7 0.25 0.45 0.15 0.3 0.08 0.15\tCOM7\tStepAmplitude  40\n");
    EXPECT_EQ(legacy.GetPortName(), "COM7");
}

TEST(PiezoSettingsTest, PortFoundByItsUsbIds)
{
    PiezoXYZ piezo;
    // Both entries carry the same ids, but only the FTDIBUS form with a plus sign counts, so the
    // first must be passed over.
    const std::vector<SerialPortInfo> ports{
        {"", "", "", "USB\\VID_104D&PID_3000", true, "", "/dev/ttyACM0"},
        {"", "", "", "FTDIBUS\\VID_104D+PID_3000", true, "", "/dev/ttyUSB3"}};
    EXPECT_FALSE(piezo.AutoDetect(ports)); // off
    piezo.SetAutoDetect(true);
    EXPECT_TRUE(piezo.AutoDetect(ports));
    EXPECT_EQ(piezo.GetPortName(), "/dev/ttyUSB3");
}

} // namespace
} // namespace orbisk
