/*
 * Runs CRaddsController against an emulated board over a port path and checks the lines the board
 * received, the values the controller returns or stores, and what the user is told on the console
 * or in a question. The fixture starts the emulator and gives the controller its port but does not
 * connect; a test that needs the link calls Connect() or Connected(). Board() is the way into the
 * model's state, and Lines() goes through it. The fixture's controller runs on a clock that stands
 * still until a test advances it, so a test about a time bound either advances it or uses a second
 * controller on the real clock. The last tests need no board.
 */
#include "devices/radds/radds_controller.h"

#include "emulators/core/emulator.h"
#include "emulators/radds/radds_model.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orbisk {
namespace {

namespace fs = std::filesystem;
using emulators::RaddsModel;

// The stage controller against its emulated board, with short reply waits,
// recorded sleeps, a clock the test moves and its own FlashMemory folders.
class RaddsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageLog::SetConsole(&m_Console);
        // The process id keeps test runs side by side apart; tests of one process share the name,
        // so leftovers are removed before each.
        m_Folder = fs::temp_directory_path() / ("radds_" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        ASSERT_TRUE(m_Emulator.Start());
        m_Controller.SetUiService(&m_Ui);
        m_Controller.SetReplyTimeoutMs(200);
        m_Controller.SetMotionTimeoutMs(500);
        m_Controller.SetSleep([this](int ms) { m_Sleeps.push_back(ms); });
        m_Controller.SetFlashMemoryFolders(m_Folder / "shipped", m_Folder / "user");
        ASSERT_TRUE(m_Controller.AutoDetect(
            {{"", "", "Arduino Due", "USB\\VID_2341&PID_003D", true, "", m_Emulator.PortPath()}}));
    }
    void TearDown() override
    {
        // Disconnecting comes first, while the console stream is still attached to take what it
        // logs. The stream is a member of the fixture, so the log must let go of it before the
        // fixture is destroyed.
        m_Controller.Disconnect();
        fs::remove_all(m_Folder);
        MessageLog::SetConsole(nullptr);
    }
    void Connected()
    {
        ASSERT_EQ(m_Controller.Connect(), 1);
        // Drops what connecting sent, so that Lines() in a test holds only the commands of that
        // test.
        Board([](RaddsModel::State& s) { s.lines.clear(); });
    }
    template <class F> void Board(F change)
    {
        // The lock is held until `change` returns, so the state is read or altered in one step.
        // The unchecked cast holds because the emulator is built with a RaddsModel.
        auto lock = m_Emulator.LockModel();
        change(static_cast<RaddsModel&>(m_Emulator.Model()).Get());
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        Board([&](RaddsModel::State& s) { lines = s.lines; });
        return lines;
    }
    static void WriteFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // controller reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    std::ostringstream m_Console;
    fs::path m_Folder;
    emulators::Emulator m_Emulator{std::make_unique<RaddsModel>()};
    HeadlessUiService m_Ui;
    // Declared before the controller that is built on it, so it is destroyed after it.
    ManualClock m_Clock{100000};
    CRaddsController m_Controller{m_Clock};
    std::vector<int> m_Sleeps;
};

TEST_F(RaddsTest, ConnectReadsTheRevisionsAfterTheBoardsRestart)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    EXPECT_EQ(m_Controller.m_Revisions,
              (std::vector<std::string>{"Radds Stage", "Emulated", "Rev 2.1", "Serial 0001"}));
    // Only the first three waits and their order are fixed here; later ones may change freely.
    EXPECT_EQ(std::vector<int>(m_Sleeps.begin(), m_Sleeps.begin() + 3), (std::vector<int>{700, 600, 100}));
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "0?R 0"), 2);
    EXPECT_EQ(lines.back(), "0H 1");
    EXPECT_NE(m_Console.str().find("Rev 2.1\n"), std::string::npos);
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(RaddsTest, ConnectFailuresAreReportedNotFatal)
{
    // A short first revision is told and the connection goes on.
    Board([](RaddsModel::State& s) { s.shortRevision = true; });
    EXPECT_EQ(m_Controller.Connect(), 1);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Device Communication Error\nPlease power cycle the Nubrenta\nand restart "
              "this software.");
    // Closed so that the silent board below meets a fresh connection attempt.
    m_Controller.Disconnect();

    // No port: the message, and the caller decides.
    CRaddsController absent;
    // A service of its own, so that the count of one question is not mixed with those m_Ui already
    // holds.
    HeadlessUiService ui;
    absent.SetUiService(&ui);
    EXPECT_EQ(absent.Connect(), -1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Radds Arduino device not found.\nPlease check connections and try "
                                      "again.\nRaddsController: no port was named or found\n");

    // A board that never answers: tried again, told, the port closed.
    m_Emulator.InjectFault(emulators::EmulatorFault::Silence, -1);
    EXPECT_EQ(m_Controller.Connect(), -1);
    EXPECT_FALSE(m_Controller.Link().IsOpen());
}

TEST_F(RaddsTest, CommandsWithoutAnswerAreRetriedThenReported)
{
    Connected();
    // Seven withheld replies are used up by seven attempts and the eighth is answered, so the
    // result is 0 and only the ReadFile message is logged. The ten short replies further down
    // outlast the attempts, which gives 1 and the OK message.
    Board([](RaddsModel::State& s) { s.silentReplies = 7; });
    EXPECT_EQ(m_Controller.SendCommand("0H 1\r"), 0); // the eighth attempt, after the purge
    EXPECT_NE(m_Console.str().find("\nReadFile Timed Out Waiting for Response\n"), std::string::npos);
    EXPECT_EQ(m_Console.str().find("\nOK Timed Out Waiting for Response\n"), std::string::npos);
    m_Emulator.InjectFault(emulators::EmulatorFault::Short, 10);
    EXPECT_EQ(m_Controller.SendCommand("0H 1\r"), 1);
    // Removes what may be left of the ten faults, so that the reads below meet garbled replies
    // only.
    m_Emulator.ClearFaults();
    EXPECT_NE(m_Console.str().find("\nOK Timed Out Waiting for Response\n"), std::string::npos);
    // Replies that are no numbers are no values.
    m_Emulator.InjectFault(emulators::EmulatorFault::Garbled, 2);
    // The preset values 12.0 and 5 show that a failed read leaves its output argument as it was.
    double degrees = 12.0;
    EXPECT_EQ(m_Controller.GetTemperature(true, degrees), -1);
    EXPECT_EQ(degrees, 12.0);
    int32_t steps = 5;
    EXPECT_EQ(m_Controller.ReadAxisSteps(1, steps), -1);
    EXPECT_EQ(steps, 5);
}

TEST_F(RaddsTest, MovesEnableTheirAxisFirstAndCountMicrometres)
{
    Connected();
    EXPECT_EQ(m_Controller.MoveRelative(2, 15.0), 15.0);
    // The enable line must come before the move. The 15 micrometres become 80 steps, which is
    // 0.1875 micrometres a step on this axis.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0E 2 1", "0D 2 80"}));
    EXPECT_DOUBLE_EQ(m_Controller.GetAxisPosition(2), 15.0);
    EXPECT_EQ(m_Controller.WaitWhileMoving(2), 1);
    double position = 0.0;
    // Success is 0 here, while WaitWhileMoving above reports it as 1.
    ASSERT_EQ(m_Controller.ReadAxisPosition(2, position), 0);
    EXPECT_NEAR(position, 15.0, 1e-6);

    Board([](RaddsModel::State& s) { s.lines.clear(); });
    // Axis 7 is refused by both calls, but only MoveAxisD says so with -1: MoveRelative gives back
    // the distance it was asked for. Not even an enable line may go out for these or for the move
    // to NaN.
    EXPECT_EQ(m_Controller.MoveAxisD(7, 1.0), -1);
    EXPECT_EQ(m_Controller.MoveRelative(7, 1.0), 1.0);
    EXPECT_EQ(m_Controller.MoveAxisC(1, std::nan("")), -1);
    EXPECT_TRUE(Lines().empty());

    // Enabling axis 0 covers axis 5 as well: the step below goes out alone, without a "0E 5 1"
    // before it.
    ASSERT_EQ(m_Controller.SetEnable(0, 1), 1);
    Board([](RaddsModel::State& s) { s.lines.clear(); });
    m_Controller.StepAxisC(5, -8);
    EXPECT_EQ(Lines(), std::vector<std::string>{"0C 5 -8"});
    EXPECT_TRUE(m_Controller.m_LastDirectionNegative);
}

TEST_F(RaddsTest, AnAxisThatDoesNotStopIsStoppedAtTheBound)
{
    Connected();
    // The model counts axes from 0 and the commands from 1, so axes[2] is axis 3. At 0.001 steps
    // per millisecond it makes one step a second and is still moving when the bound passes.
    Board([](RaddsModel::State& s) { s.axes[2].stepsPerMs = 0.001; });
    m_Controller.MoveAxisC(3, 9000.0);
    // The test's clock stands still: the bound is on the real clock of a second controller.
    CRaddsController real;
    real.SetSleep([](int) {});
    real.SetMotionTimeoutMs(100);
    real.SetReplyTimeoutMs(200);
    ASSERT_TRUE(real.AutoDetect({{"", "", "Arduino", "", true, "", m_Emulator.PortPath()}}));
    // Both controllers use the same port, so the first lets go before the second connects. The
    // move it began goes on in the model.
    m_Controller.Disconnect();
    ASSERT_EQ(real.Connect(), 1);
    Board([](RaddsModel::State& s) { s.lines.clear(); });
    EXPECT_EQ(real.WaitWhileMoving(3), -1);
    EXPECT_EQ(Lines().back(), "0X 3");
    // TearDown disconnects only m_Controller, so this one is closed here.
    real.Disconnect();
}

// A stop ends the wait for a long move within a reply's bound, the axis
// stopped, however long the move would still take.
TEST_F(RaddsTest, AWaitForAMoveYieldsToAStop)
{
    Connected();
    Board([](RaddsModel::State& s) { s.axes[2].stepsPerMs = 0.001; });
    m_Controller.MoveAxisC(3, 9000.0);
    Board([](RaddsModel::State& s) { s.lines.clear(); });
    // A plain variable is enough for `stopped`, as it is read only after join(). `returned` is
    // atomic because both threads use it while they run.
    std::chrono::steady_clock::time_point stopped;
    std::atomic<bool> returned{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Taken before the call, so that the measured time includes the call itself.
        stopped = std::chrono::steady_clock::now();
        m_Controller.BoundWaitsForStop();
        // A wait that ignored the stop still ends, at the move's own bound.
        for (int i = 0; i < 200 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The wait's 500 ms bound is on the test's clock, which nothing else moves. After at most
        // about two seconds of polling this passes the bound, so a wait that missed the stop fails
        // the test instead of hanging it.
        m_Clock.Advance(1000);
    });
    EXPECT_EQ(m_Controller.WaitWhileMoving(3), -1);
    const auto ended = std::chrono::steady_clock::now();
    returned = true;
    // Joined before the first ASSERT, which may leave the function: destroying a thread that is
    // still joinable ends the whole program.
    stopper.join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stopped).count();
    EXPECT_LT(ms, Device::kStopReplyTimeoutMs) << "the wait ended " << ms << " ms after the stop";
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(), "0X 3");
    EXPECT_NE(m_Console.str().find("Stage axis 3 was stopped while it moved\n"), std::string::npos);
}

TEST_F(RaddsTest, IdleAxesAreSwitchedOffAfterTenSeconds)
{
    Connected();
    m_Controller.JogAxis(4, 100, 0);
    m_Controller.StopAxis(4);
    // 9900 ms is still under the ten seconds; with the next 200 ms it is 10100 and one axis is
    // switched off. The last call finds nothing left to switch off and gives 0.
    m_Clock.Advance(9900);
    EXPECT_EQ(m_Controller.SwitchOffIdleAxes(), 0);
    m_Clock.Advance(200);
    EXPECT_EQ(m_Controller.SwitchOffIdleAxes(), 1);
    EXPECT_FALSE(m_Controller.IsEnabled(4));
    EXPECT_EQ(m_Controller.SwitchOffIdleAxes(), 0);
}

TEST_F(RaddsTest, TheSetPointUploadsTheTemperatureBlockWhenItChanges)
{
    Connected();
    // The set point goes out in whole tenths of a degree: 37.04 becomes 370, and no block follows
    // it.
    ASSERT_EQ(m_Controller.SetTemperature(37.04), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"0T 370"});
    EXPECT_FALSE(fs::exists(m_Folder / "user" / "FlashMemory"));
    ASSERT_EQ(m_Controller.SetTemperature(36.5), 1);
    // The lines pile up over both calls. 36.5 is sent as 365 and then as the first value of the
    // block, which has six decimals on the wire but the shortest form in the file.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0T 370", "0T 365", "0F 3", "36.500000", "0.850000",
                                                 "0.035000", "0.000000", "-0.092000", "90.249000"}));
    EXPECT_EQ(test::ReadFileBytes(m_Folder / "user" / "TemperaturePID.ini"),
              "36.5\n0.85\n0.035\n0\n-0.092\n90.249\n");
    Board([](RaddsModel::State& s) { EXPECT_EQ(s.block3.size(), 6u); });
    EXPECT_EQ(m_Controller.SetTemperature(std::nan("")), -1);
}

// A calibration file that cannot be replaced (here a folder holds its name)
// leaves nothing of the attempt in the user's folder.
TEST_F(RaddsTest, ACalibrationFileThatCannotBeWrittenLeavesNothingBehind)
{
    Connected();
    const fs::path blocked = m_Folder / "user" / "TemperaturePID.ini";
    fs::create_directories(blocked);
    // The set point still succeeds when its file cannot be written.
    ASSERT_EQ(m_Controller.SetTemperature(36.5), 1);
    // A temporary file left by the attempt would show up as a second entry beside the blocking
    // folder.
    const std::vector<fs::path> left(fs::directory_iterator(m_Folder / "user"), {});
    EXPECT_EQ(left, std::vector<fs::path>{blocked});
}

TEST_F(RaddsTest, ThePiezoBlockGoesUpInTheBoardsOrder)
{
    Connected();
    ASSERT_EQ(m_Controller.UploadPiezoCalibration(), 1);
    // The file has eight rows of two columns. The board gets the second column of rows five to
    // eight (0.71 to 0.1), then their first column (0.57 to 0.09), then rows one to four in the
    // same way, second column first.
    EXPECT_EQ(test::ReadFileBytes(m_Folder / "user" / "PiezoCalibration.ini"),
              "0.3\t0.7\n0.2\t0.44\n0.12\t0.28\n0.08\t0.11\n0.57\t0.71\n0.37\t0.38\n0.16\t0.28\n0.09\t0.1");
    Board([](RaddsModel::State& s) {
        EXPECT_EQ(s.block5, (std::vector<std::string>{"0.710000", "0.380000", "0.280000", "0.100000",
                                                      "0.570000", "0.370000", "0.160000", "0.090000",
                                                      "0.700000", "0.440000", "0.280000", "0.110000",
                                                      "0.300000", "0.200000", "0.120000", "0.080000"}));
    });
}

TEST_F(RaddsTest, WithoutFilesTheBoardAndTheDefaultsServe)
{
    Connected();
    ASSERT_EQ(m_Controller.Initialize(), 1);
    const RaddsHardwareInfo& info = m_Controller.m_HardwareInfo;
    EXPECT_EQ(info.firstCamera, 9);
    EXPECT_EQ(info.secondCamera, 5);
    EXPECT_FALSE(info.flagB);
    EXPECT_EQ(info.optics, 1);
    EXPECT_EQ(info.deviceType, 63);
    EXPECT_FALSE(info.flagA);
    EXPECT_EQ(info.numbers, (std::array<int32_t, 4>{}));
    // The default is a float widened to double, which differs from the double 0.33 by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(m_Controller.m_OpticsScale, static_cast<double>(0.33f));
    EXPECT_EQ(m_Controller.m_TemperaturePid, kDefaultTemperaturePid);
    EXPECT_EQ(m_Controller.m_PiezoCalibration, kDefaultPiezoCalibration);
    // Falling back on defaults must not create the user's folder.
    EXPECT_FALSE(fs::exists(m_Folder / "user"));
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.front(), "0I 4");
    EXPECT_EQ(lines.back(), "0E 6 0");
}

TEST_F(RaddsTest, FilesAreReadWithTheUsersFolderFirst)
{
    // Tabs part the fields and spaces the four numbers. The names are looked up in the maps set
    // below, where NoSuchCamera has no entry and so becomes -1.
    WriteFile(m_Folder / "shipped" / "HardwareInfo.ini",
              "1\tDMK33UXCamera\tNoSuchCamera\t1\tZoom45\tPiezoXYZ\t1 2 3 4\n");
    WriteFile(m_Folder / "shipped" / "OpticsPixPerUm.ini", "0.75\n");
    WriteFile(m_Folder / "shipped" / "TemperaturePID.ini", "35\n1\n2\n3\n4\n5\n");
    // The user's file wins with 38.5 over 35. The other two files exist only in the shipped folder
    // and are taken from there, so the choice is made file by file.
    WriteFile(m_Folder / "user" / "TemperaturePID.ini", "38.5\n1\n2\n3\n4\n5\n");
    CRaddsController controller;
    controller.SetFlashMemoryFolders(m_Folder / "shipped", m_Folder / "user");
    controller.Calibration().SetNameMaps({{{"DMK33UXCamera", 5}}, {{"Zoom45", 1}}, {{"PiezoXYZ", 39}}});
    ASSERT_EQ(controller.LoadCalibration(), 1);
    const RaddsHardwareInfo& info = controller.m_HardwareInfo;
    EXPECT_TRUE(info.flagA);
    EXPECT_EQ(info.firstCamera, 5);
    EXPECT_EQ(info.secondCamera, -1);
    EXPECT_TRUE(info.flagB);
    EXPECT_EQ(info.optics, 1);
    EXPECT_EQ(info.deviceType, 39);
    EXPECT_EQ(info.numbers, (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(controller.m_OpticsScale, 0.75);
    EXPECT_DOUBLE_EQ(controller.m_TemperaturePid[0], 38.5);
}

TEST_F(RaddsTest, ValuesThatAreNoFiniteNumberKeepTheirDefaults)
{
    // A rejected line still uses up its place: the four in the middle keep their defaults and the
    // 5 lands in the sixth value. 1e999 is too large for a double.
    WriteFile(m_Folder / "shipped" / "TemperaturePID.ini", "37\nnan\ninf\n-inf\n1e999\n5\n");
    RaddsCalibrationFiles files(m_Folder / "shipped", m_Folder / "user");
    std::array<double, 6> pid = kDefaultTemperaturePid;
    ASSERT_EQ(files.ReadTemperaturePid(pid), 1);
    EXPECT_EQ(pid, (std::array<double, 6>{37, kDefaultTemperaturePid[1], kDefaultTemperaturePid[2],
                                          kDefaultTemperaturePid[3], kDefaultTemperaturePid[4], 5}));
}

TEST(RaddsHardwareLine, TheBoardsLineAndItsAdjustment)
{
    RaddsHardwareInfo info;
    ASSERT_TRUE(ParseRaddsHardwareLine("1 3 1 0 2 4 10 20 30 40", info));
    EXPECT_EQ(info.firstCamera, 9);
    EXPECT_EQ(info.secondCamera, 5);
    EXPECT_FALSE(info.flagB);
    EXPECT_EQ(info.optics, 1);
    EXPECT_EQ(info.deviceType, 63);
    EXPECT_FALSE(info.flagA);
    // The closing 10 20 30 40 of the line do not reach the numbers, which stay zero.
    EXPECT_EQ(info.numbers, (std::array<int32_t, 4>{}));
    // A machine without one of the known cameras is taken as the standard one.
    ASSERT_TRUE(ParseRaddsHardwareLine("0 2 3 1 4 1 0 0 0 0", info));
    // `info` still holds the first line's values, so comparing it whole shows that the second
    // parse replaces them, as with secondCamera going from 5 to -1.
    EXPECT_EQ(info, (RaddsHardwareInfo{false, 5, -1, false, 3, 39, {}}));
    EXPECT_FALSE(ParseRaddsHardwareLine("1 3 1", info));
}

TEST(RaddsDetect, TheBoardIsFoundByNameThenByItsIds)
{
    CRaddsController controller;
    EXPECT_TRUE(
        controller.AutoDetect({{"", "", "Serial", "USB\\VID_1234", true, "", "/dev/ttyACM0"},
                               {"", "", "USB Serial", "USB\\VID_2341&PID_003E", true, "", "/dev/ttyACM1"}}));
    // Neither name decides here, so the second port is chosen by its ids. The port refused below
    // has the same vendor id, which is not enough without a known product id.
    EXPECT_EQ(controller.GetPortName(), "/dev/ttyACM1");
    EXPECT_FALSE(
        controller.AutoDetect({{"", "", "Serial", "USB\\VID_2341&PID_0042", true, "", "/dev/ttyACM2"}}));
}

TEST(RaddsSettings, TheBlockHasNoPortField)
{
    CRaddsController controller;
    std::istringstream in("Logging\n5\tNext");
    std::string token;
    controller.ReadSettings(in, 4, token);
    EXPECT_TRUE(controller.IsLogging());
    // The block ends at the first word that is not its own. That word is already taken from the
    // stream, so it is handed back in `token` for whoever reads on.
    EXPECT_EQ(token, "5");
    std::ostringstream out;
    controller.WriteSettings(out);
    EXPECT_EQ(out.str(), "4\tRaddsController\tLogging\n");
}

} // namespace
} // namespace orbisk
