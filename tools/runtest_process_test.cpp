// orbisk-runtest and orbisk-microtest as an operator runs them: a child
// process on the simulated machine, the emulated controllers or the simulated
// micro-compression rigs, stopped by a signal at each stage, or failing before
// the test starts.
#include "collections/collection.h"
#include "emulators/core/emulator.h"
#include "emulators/gen1/gen1_model.h"
#include "emulators/gen2/gen2_model.h"
#include "images/test_scratch_folder.h"
#include "platform/number_text.h"

#include "testing/shell_signals.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child program whose output lines are collected as they come.
class ChildProgram
{
public:
    ChildProgram(const fs::path& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnvironment)
    {
        std::vector<std::string> environment = extraEnvironment;
        for (char** entry = environ; *entry != nullptr; ++entry)
            environment.emplace_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        int out[2];
        // Close-on-exec: a child spawned at the same time from another
        // thread must not hold this one's pipe open.
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> all{program.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The ending signals as a shell leaves them, whatever this test's runner ignores.
        const orbisk::test::ShellSignalDefaults shellSignals;
        if (posix_spawn(&m_Pid, program.c_str(), &actions, shellSignals.Attributes(), argv.data(),
                        envp.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_Reader = std::thread([this, fd = out[0]] { Read(fd); });
    }
    ~ChildProgram()
    {
        if (m_Pid > 0 && !m_Exited) {
            ::kill(m_Pid, SIGKILL);
            Wait(std::chrono::seconds(10));
        }
        if (m_Reader.joinable())
            m_Reader.join();
    }

    // Waits (bounded) for a line that starts with `start`.
    bool WaitForLine(const std::string& start, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, limit, [&] {
            for (const std::string& line : m_Lines)
                if (line.rfind(start, 0) == 0)
                    return true;
            return m_Closed;
        }) && HasLine(start);
    }
    void Signal(int signal) { ::kill(m_Pid, signal); }
    // The exit code (128 + signal when killed), -1 when it did not end in time.
    int Wait(std::chrono::seconds limit)
    {
        const Clock::time_point deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    // When the first line that starts with `start` came, read on a thread of
    // its own as the program wrote it; none without such a line.
    std::optional<Clock::time_point> LineTime(const std::string& start)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (size_t i = 0; i < m_Lines.size(); ++i)
            if (m_Lines[i].rfind(start, 0) == 0)
                return m_Read[i];
        return std::nullopt;
    }
    // The steady clock's time a line that starts with `start` gives in
    // milliseconds next; none without such a line.
    std::optional<Clock::time_point> SteadyTimeAfter(const std::string& start)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const std::string& line : m_Lines)
            if (line.rfind(start, 0) == 0)
                return Clock::time_point(std::chrono::milliseconds(std::stoll(line.substr(start.size()))));
        return std::nullopt;
    }
    std::string Output()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::string text;
        for (const std::string& line : m_Lines)
            text += line + "\n";
        return text;
    }

private:
    bool HasLine(const std::string& start) const
    {
        for (const std::string& line : m_Lines)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }
    void Read(int fd)
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(m_Lock);
            pending.append(buffer, static_cast<size_t>(n));
            const Clock::time_point read = Clock::now();
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                m_Lines.push_back(pending.substr(0, end));
                m_Read.push_back(read);
            }
            m_Changed.notify_all();
        }
        ::close(fd);
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!pending.empty()) {
            m_Lines.push_back(pending);
            m_Read.push_back(Clock::now());
        }
        m_Closed = true;
        m_Changed.notify_all();
    }

    pid_t m_Pid = -1;
    bool m_Exited = false;
    std::thread m_Reader;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Lines;
    std::vector<Clock::time_point> m_Read; // when each line came, read as it came
    bool m_Closed = false;
};

struct Runtest : ChildProgram
{
    explicit Runtest(const std::vector<std::string>& args, const std::vector<std::string>& environment = {})
        : ChildProgram(orbisk::test::RuntestPath(), args, environment)
    {
    }
};

class RuntestProcessTest : public orbisk::ScratchFolder
{
protected:
    std::vector<std::string> Args(const fs::path& hardware, const std::string& name = "Run1")
    {
        return {"--hardware", hardware.string(), "--folder", folder.string(), "--name", name};
    }
    const fs::path& folder = m_Folder;
};

enum class MachineKind
{
    Simulated,
    FirstGeneration,
    SecondGeneration,
};

const char* NameOf(MachineKind kind)
{
    return kind == MachineKind::Simulated         ? "simulated"
           : kind == MachineKind::FirstGeneration ? "gen1"
                                                  : "gen2";
}

// A machine as a hardware file names it: the simulated one, or a controller
// on an in-process emulator with the port list the program finds it in; and a
// long test for it.
struct EmulatedController
{
    EmulatedController(MachineKind machine, const fs::path& folder)
        : kind(machine), first(machine == MachineKind::FirstGeneration)
    {
        longTest = folder / "Long.tmt";
        std::ofstream(longTest)
            << "BEGIN_CONTROLS\nSampleSizeX_um\t5000\nSampleSizeY_um\t5000\nBEGIN_MULTISET\n"
               "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\tYMode\tYFunction\t"
               "YUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\tRecoveryDurationSec\t"
               "HoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\n"
               "Long\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t200\t10\t0\t0\t1\t10\t0\n";
        // One cycle of each phase, two seconds each.
        phases = folder / "Phases.tmt";
        std::ofstream(phases)
            << "BEGIN_CONTROLS\nSampleSizeX_um\t5000\nSampleSizeY_um\t5000\nBEGIN_MULTISET\n"
               "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\tYMode\tYFunction\t"
               "YUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\tRecoveryDurationSec\t"
               "HoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\n"
               "Phases\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t2\t2\t2\t2\t1\t10\t0\n";
        if (kind == MachineKind::Simulated) {
            hardware = orbisk::test::SimulatedHardware();
            started = true;
            return;
        }
        if (first) {
            auto model = std::make_unique<emulators::Gen1Model>();
            model->StandAt(5000.0, 5000.0);
            emulator = std::make_unique<emulators::Emulator>(std::move(model));
        } else {
            emulator = std::make_unique<emulators::Emulator>(std::make_unique<emulators::Gen2Model>());
        }
        started = emulator->Start();
        hardware = folder / (first ? "Gen1.ini" : "Gen2.ini");
        std::ofstream(hardware)
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
               "BEGIN_DEVICES\n"
            << (first ? "1\tPryllox5000\tAutoDetectCOM\tLoadcellX\t1000\t30\tLoadcellY\t1000\t30\n"
                      : "1\tvtGen2\t" + emulator->PortPath() + "\n");
    }
    std::vector<std::string> Environment() const
    {
        if (!emulator)
            return {};
        return {"ORBISK_SERIAL_PORTS=" + emulator->PortPath() +
                (first ? "|FTDIBUS\\VID_0403+PID_6001" : "|USB\\VID_03EB&PID_2404")};
    }
    // The controller runs the test or moves a motor.
    bool Running()
    {
        if (!emulator)
            return false;
        auto lock = emulator->LockModel();
        if (first) {
            const auto& machine = static_cast<emulators::Gen1Model&>(emulator->Model()).State().machine;
            bool moving = machine.TableRunning();
            for (const auto& motor : machine.motors)
                moving = moving || motor.moving;
            return moving;
        }
        return static_cast<emulators::Gen2Model&>(emulator->Model()).State().machine.ProgramRunning();
    }
    void Fail(emulators::EmulatorFault fault)
    {
        if (fault == emulators::EmulatorFault::DropLink)
            emulator->DropLink();
        else
            emulator->InjectFault(fault, -1);
    }

    MachineKind kind;
    bool first;
    std::unique_ptr<emulators::Emulator> emulator;
    bool started = false;
    fs::path hardware;
    fs::path longTest;
    fs::path phases;
};

// A long test running on a first- or second-generation controller: started,
// and the controller moving.
::testing::AssertionResult StartLongTest(EmulatedController& controller, const fs::path& folder,
                                         std::unique_ptr<Runtest>& run)
{
    if (!controller.started)
        return ::testing::AssertionFailure() << "the emulator did not start";
    run = std::make_unique<Runtest>(std::vector<std::string>{"--hardware", controller.hardware.string(),
                                                             "--folder", folder.string(), "--name", "Run1",
                                                             "--template", controller.longTest.string(),
                                                             "--answer", "no"},
                                    controller.Environment());
    if (!run->WaitForLine("Running the test."))
        return ::testing::AssertionFailure() << run->Output();
    for (int i = 0; i < 4000 && !controller.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ::testing::AssertionSuccess();
}

// The seconds of the phases of a test of one cycle as a template gives them
// (stretch, recovery, hold, rest) for a stop at `stage`: the phases before
// the stage's take `before` each, so that the stop comes soon; the stage's
// own and those after it two seconds each.
std::string PhaseSeconds(const std::string& stage, const std::string& before)
{
    const std::vector<std::string> order = {"Stretch", "Hold", "Recover", "Rest"};
    const auto phase = std::find(order.begin(), order.end(), stage == "Compress" ? "Stretch" : stage);
    const size_t at = stage == "End" ? order.size() : phase == order.end() ? 0 : phase - order.begin();
    const auto seconds = [&](size_t index) { return index < at ? before : std::string("2"); };
    return seconds(0) + "\t" + seconds(2) + "\t" + seconds(1) + "\t" + seconds(3);
}

// A stop at one stage of a test on one machine.
struct RuntestStop
{
    MachineKind kind;
    const char* stage; // a line the program prints, or a phase of the data
    int signal;
};

class RuntestStopTest : public RuntestProcessTest, public ::testing::WithParamInterface<RuntestStop>
{
};

// A stop at every stage: connecting, setting up, each phase of the run, and
// its end, by Ctrl-C, Ctrl-\, a termination request or a hang-up (a terminal
// closed, a lost remote session). The program ends within two seconds whatever a driver waits for,
// with its reason, an end row for a test that ran and whole rows; the stop
// reaches the controller (it no longer runs the test), a second generation
// shows no communication error for it, and a test stopped before it ran
// leaves no folder behind. A stop sent at a line may land after the program
// has moved on (the line is read, and the signal sent, while it goes on), so
// such a stop is judged by the end the program reports: a test that never
// started leaves no folder, one that started a whole one. Each stop is a test
// of its own, timed while no other runs; the phases before its stage are short.
TEST_P(RuntestStopTest, AtEveryStage)
{
    const auto [kind, stage, signal] = GetParam();
    EmulatedController machine(kind, folder);
    ASSERT_TRUE(machine.started);
    std::ofstream(folder / "Stop.tmt")
        << "BEGIN_CONTROLS\nSampleSizeX_um\t5000\nSampleSizeY_um\t5000\nBEGIN_MULTISET\n"
           "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\tYMode\tYFunction\t"
           "YUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\tRecoveryDurationSec\t"
           "HoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\n"
           "Phases\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t"
        << PhaseSeconds(stage, "0.5") << "\t1\t10\t0\n";
    Runtest run({"--hardware", machine.hardware.string(), "--folder", folder.string(), "--name", "Run1",
                 "--template", (folder / "Stop.tmt").string(), "--answer", "no"},
                machine.Environment());
    const bool line = std::string(stage) == "Connecting the machine." || std::string(stage) == "Setting up.";
    const fs::path data = folder / "Run1" / "Run1Data.csv";
    const fs::path timing = folder / "Run1" / "Logs" / "Run1_PhaseTiming.csv";
    if (line) {
        ASSERT_TRUE(run.WaitForLine(stage)) << run.Output();
    } else {
        ASSERT_TRUE(run.WaitForLine("Running the test.")) << run.Output();
        const bool end = std::string(stage) == "End";
        const std::string mark = end ? "Unknown,0,End," : ",1-" + std::string(stage) + ",";
        const fs::path& file = end ? timing : data;
        for (int i = 0; i < 12000 && orbisk::test::ReadFileBytes(file).find(mark) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(orbisk::test::ReadFileBytes(file).find(mark), std::string::npos) << run.Output();
    }
    run.Signal(signal);
    const Clock::time_point sent = Clock::now();
    const int code = run.Wait(std::chrono::seconds(60));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    std::cout << NameOf(kind) << ", " << stage << ": the program ended " << ms << " ms after the signal\n";
    // At its end the test may have finished before the signal came.
    if (std::string(stage) == "End" && code == 0)
        EXPECT_TRUE(run.WaitForLine("End code: 0")) << run.Output();
    else
        EXPECT_EQ(code, 128 + signal) << run.Output();
    EXPECT_LE(ms, 2000) << "the program ended " << ms << " ms after the signal\n" << run.Output();
    EXPECT_TRUE(run.WaitForLine("Stop reason: ")) << run.Output();
    EXPECT_EQ(run.Output().find("Communication Error"), std::string::npos) << run.Output();
    EXPECT_EQ(run.Output().find("ending at once"), std::string::npos) << run.Output();
    for (int i = 0; i < 1000 && machine.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(machine.Running()) << run.Output();
    const bool started = !run.WaitForLine("End code: " + std::to_string(orbisk::Collection::kEndNotStarted));
    // Only a stop at a line can come before the run starts.
    EXPECT_TRUE(line || started) << run.Output();
    if (!started) {
        EXPECT_FALSE(fs::exists(folder / "Run1")) << run.Output();
        return;
    }
    EXPECT_NE(orbisk::test::ReadFileBytes(timing).find("\n0,Unknown,0,End,"), std::string::npos);
    std::istringstream rows(orbisk::test::ReadFileBytes(data));
    std::string header;
    std::getline(rows, header);
    for (std::string row; std::getline(rows, row);)
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','))
            << row;
}

std::vector<RuntestStop> RuntestStops()
{
    const std::pair<const char*, int> stages[] = {{"Connecting the machine.", SIGTERM},
                                                  {"Setting up.", SIGINT},
                                                  {"Setting up.", SIGHUP},
                                                  {"Stretch", SIGINT},
                                                  {"Hold", SIGTERM},
                                                  {"Recover", SIGHUP},
                                                  {"Rest", SIGQUIT},
                                                  {"End", SIGINT}};
    std::vector<RuntestStop> stops;
    for (const MachineKind kind :
         {MachineKind::Simulated, MachineKind::FirstGeneration, MachineKind::SecondGeneration})
        for (const auto& [stage, signal] : stages)
            stops.push_back({kind, stage, signal});
    return stops;
}

// "gen1_SettingUp_HUP": the machine, the stage's first word and the signal.
std::string RuntestStopName(const ::testing::TestParamInfo<RuntestStop>& info)
{
    const std::string stage = info.param.stage;
    const std::string word = stage == "Setting up." ? "SettingUp" : stage.substr(0, stage.find(' '));
    return std::string(NameOf(info.param.kind)) + "_" + word + "_" + sigabbrev_np(info.param.signal);
}

INSTANTIATE_TEST_SUITE_P(Machines, RuntestStopTest, ::testing::ValuesIn(RuntestStops()), RuntestStopName);

// A second signal while the first one's stop is under way ends the program at once.
TEST_F(RuntestProcessTest, ASecondSignalEndsTheProgramAtOnce)
{
    Runtest run(Args(orbisk::test::SimulatedHardware().string()));
    ASSERT_TRUE(run.WaitForLine("Running the test.")) << run.Output();
    run.Signal(SIGINT);
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 128 + SIGTERM) << run.Output();
    EXPECT_TRUE(run.WaitForLine("Second signal: ending at once.")) << run.Output();
}

// A signal that comes after the end report leaves a whole test whole: the
// exit code stays 0. The two runs go side by side.
TEST_F(RuntestProcessTest, ASignalAfterTheEndReportKeepsTheExitCode)
{
    const auto signalAfterTheEnd = [this](int signal) {
        Runtest run(Args(orbisk::test::SimulatedHardware().string(), "After" + std::to_string(signal)));
        ASSERT_TRUE(run.WaitForLine("End code: 0", std::chrono::seconds(120))) << run.Output();
        run.Signal(signal);
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 0) << run.Output();
    };
    std::jthread interrupted(signalAfterTheEnd, SIGINT);
    std::jthread terminated(signalAfterTheEnd, SIGTERM);
}

// Run with nohup, the test goes on through a hang-up (its terminal closed)
// to its end.
TEST_F(RuntestProcessTest, ARunStartedWithNohupGoesOnThroughAHangUp)
{
    std::vector<std::string> args{orbisk::test::RuntestPath().string()};
    for (const std::string& arg : Args(orbisk::test::SimulatedHardware().string()))
        args.push_back(arg);
    ChildProgram run("/usr/bin/nohup", args, {});
    ASSERT_TRUE(run.WaitForLine("Running the test.")) << run.Output();
    run.Signal(SIGHUP);
    ASSERT_TRUE(run.WaitForLine("End code: 0", std::chrono::seconds(120))) << run.Output();
    EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 0) << run.Output();
}

// Started by a script in the background, which leaves Ctrl-C ignored, a run
// still stops on Ctrl-C.
TEST_F(RuntestProcessTest, CtrlCStopsARunStartedWithItIgnored)
{
    std::vector<std::string> args{"-c", "trap '' INT; exec \"$0\" \"$@\"",
                                  orbisk::test::RuntestPath().string()};
    for (const std::string& arg : Args(orbisk::test::SimulatedHardware().string()))
        args.push_back(arg);
    ChildProgram run("/bin/sh", args, {});
    ASSERT_TRUE(run.WaitForLine("Running the test.")) << run.Output();
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 128 + SIGINT) << run.Output();
    EXPECT_TRUE(run.WaitForLine("Interrupted: stopping the machine.")) << run.Output();
}

// The program as the operator runs it on each controller, with the
// machine's 20 s reply time-out: a link that drops, falls silent or sends
// garbage in the middle of the test ends it within two seconds, not after
// the time-out, with the controller, its port and the fault as the reason.
TEST_F(RuntestProcessTest, LinkFaultsEndTheTestPromptly)
{
    const struct
    {
        emulators::EmulatorFault fault;
        const char* text;
    } faults[] = {{emulators::EmulatorFault::DropLink, "the link was lost"},
                  {emulators::EmulatorFault::Silence, "no answer (the link fell silent)"},
                  {emulators::EmulatorFault::Garbled, "unreadable replies"}};
    for (const bool first : {true, false}) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(first ? "gen1 " : "gen2 ") + f.text);
            EmulatedController controller(
                first ? MachineKind::FirstGeneration : MachineKind::SecondGeneration, folder);
            std::unique_ptr<Runtest> started;
            ASSERT_TRUE(StartLongTest(controller, folder, started));
            Runtest& run = *started;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            controller.Fail(f.fault);
            const Clock::time_point faulted = Clock::now();
            EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << run.Output();
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - faulted).count();
            std::cout << (first ? "gen1 " : "gen2 ") << f.text << ": the program ended " << ms
                      << " ms after the fault\n";
            EXPECT_LE(ms, 2000) << "the program ended " << ms << " ms after the fault\n" << run.Output();
            EXPECT_TRUE(run.WaitForLine("End code: 6")) << run.Output();
            EXPECT_TRUE(run.WaitForLine(std::string("Stop reason: ERROR - Serial Communication: ") +
                                        (first ? "vtGen1" : "vtGen2") + " on " +
                                        controller.emulator->PortPath() + ": " + f.text))
                << run.Output();
            fs::remove_all(folder / "Run1");
        }
    }
}

// A controller whose replies are garbage from the first one, at the
// machine's 20 s reply time-out: the test does not start, and the program
// ends at once with the controller, its port and the fault, and no folder.
// Garbage comes as soon as the controller is asked, so the connect has no
// reply to wait for: from the moment the program began to connect (as the
// line came), two seconds are its report and its end on a busy computer.
TEST_F(RuntestProcessTest, ALinkFaultWhileConnectingIsToldWithTheControllerAndItsPort)
{
    EmulatedController controller(MachineKind::SecondGeneration, folder);
    ASSERT_TRUE(controller.started);
    controller.Fail(emulators::EmulatorFault::Garbled);
    Runtest run({"--hardware", controller.hardware.string(), "--folder", folder.string(), "--name", "Run1",
                 "--template", controller.phases.string(), "--answer", "no"},
                controller.Environment());
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << run.Output();
    const Clock::time_point ended = Clock::now();
    ASSERT_TRUE(run.WaitForLine("Connecting the machine.")) << run.Output();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        ended - *run.LineTime("Connecting the machine."))
                        .count();
    std::cout << "The program ended " << ms << " ms after it began to connect\n";
    EXPECT_LE(ms, 2000) << "the program ended " << ms << " ms after it began to connect\n" << run.Output();
    EXPECT_TRUE(run.WaitForLine("End code: -3")) << run.Output();
    EXPECT_TRUE(run.WaitForLine("Stop reason: Serial Communication: vtGen2 on " +
                                controller.emulator->PortPath() + ": unreadable replies"))
        << run.Output();
    EXPECT_FALSE(fs::exists(folder / "Run1")) << run.Output();
}

// The end of a test refused as the machine connected: exit code 1, end
// code -3, the device, its port and the fault as the reason, no folder.
void ExpectRefusedAtConnect(Runtest& run, const fs::path& folder, const std::string& name,
                            const std::string& reason)
{
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << run.Output();
    EXPECT_TRUE(run.WaitForLine("End code: -3")) << run.Output();
    EXPECT_TRUE(run.WaitForLine("Stop reason: " + reason)) << run.Output();
    EXPECT_FALSE(fs::exists(folder / name)) << run.Output();
}

// A port that cannot be opened is named with why: one that a test running
// on it holds (a second Brascot's, a driver's or a terminal's lock), one
// that is not there, and a name that is no serial device, for the
// controller and for an accessory.
TEST_F(RuntestProcessTest, APortThatCannotBeOpenedIsToldWithItsDeviceAndWhy)
{
    for (const MachineKind kind : {MachineKind::FirstGeneration, MachineKind::SecondGeneration}) {
        SCOPED_TRACE(NameOf(kind));
        EmulatedController controller(kind, folder);
        std::unique_ptr<Runtest> holder;
        ASSERT_TRUE(StartLongTest(controller, folder, holder));
        Runtest second(Args(controller.hardware, "Second"), controller.Environment());
        ExpectRefusedAtConnect(second, folder, "Second",
                               std::string("Serial Communication: ") +
                                   (kind == MachineKind::FirstGeneration ? "vtGen1" : "vtGen2") + " on " +
                                   controller.emulator->PortPath() +
                                   ": the port is in use by another program");
        // The test that holds the port goes on undisturbed.
        EXPECT_TRUE(controller.Running());
        holder->Signal(SIGINT);
        EXPECT_EQ(holder->Wait(std::chrono::seconds(60)), 128 + SIGINT) << holder->Output();
        fs::remove_all(folder / "Run1");
    }
    const struct
    {
        std::string devices;
        std::string reason;
    } cases[] = {
        {"1\tvtGen2\t/dev/ttyNoSuchPort\n",
         "vtGen2 on /dev/ttyNoSuchPort: the port is not there (unplugged, or no such port)"},
        {"1\tvtGen2\t/dev/null\n", "vtGen2 on /dev/null: not a serial device"},
        {"1\tvtVirtual\n2\tThorTempControlTC200\t/dev/ttyNoSuchHeater\n",
         "ThorTempControlTC200 on /dev/ttyNoSuchHeater: the port is not there (unplugged, or no such port)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices);
        const fs::path hardware = folder / "Ports.ini";
        std::ofstream(hardware)
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
               "BEGIN_DEVICES\n"
            << c.devices;
        Runtest run(Args(hardware, "Ports"), {"ORBISK_SERIAL_PORTS="});
        ExpectRefusedAtConnect(run, folder, "Ports", "Serial Communication: " + c.reason);
    }
}

// Garbage that begins after the identification, in the middle of a reply
// (every reply byte after the first N changed): the test does not start;
// the controller, its port and the fault are told, and nothing is asked or
// reported ready on the garbled link.
TEST_F(RuntestProcessTest, GarbageAfterTheIdentificationIsToldWithTheControllerAndItsPort)
{
    const std::pair<MachineKind, int> cases[] = {{MachineKind::FirstGeneration, 300},
                                                 {MachineKind::FirstGeneration, 1000},
                                                 {MachineKind::SecondGeneration, 400}};
    for (const auto& [kind, bytes] : cases) {
        SCOPED_TRACE(std::string(NameOf(kind)) + " from byte " + std::to_string(bytes));
        EmulatedController controller(kind, folder);
        ASSERT_TRUE(controller.started);
        controller.emulator->PlanFault({emulators::EmulatorFault::Garbled, -1, -1, bytes});
        Runtest run({"--hardware", controller.hardware.string(), "--folder", folder.string(), "--name",
                     "Run1", "--template", controller.phases.string()},
                    controller.Environment());
        ExpectRefusedAtConnect(run, folder, "Run1",
                               std::string("Serial Communication: ") +
                                   (kind == MachineKind::FirstGeneration ? "vtGen1" : "vtGen2") + " on " +
                                   controller.emulator->PortPath() + ": unreadable replies");
        // Nothing the garbage made is told as the machine's: no chip, motor,
        // firmware or calibration blamed, no question, no ready machine.
        const std::string output = run.Output();
        for (const char* misleading :
             {"System Ready!", "Calibration?", "ID Chip", "reports a scale", "firmware"})
            EXPECT_EQ(output.find(misleading), std::string::npos) << misleading << "\n" << output;
    }
}

// A signal just after the link fell silent, before the run has seen it, is
// honoured at once: the program does not wait out the link's time-out.
TEST_F(RuntestProcessTest, ASignalAfterTheLinkFellSilentEndsTheProgram)
{
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "gen1" : "gen2");
        EmulatedController controller(first ? MachineKind::FirstGeneration : MachineKind::SecondGeneration,
                                      folder);
        std::unique_ptr<Runtest> started;
        ASSERT_TRUE(StartLongTest(controller, folder, started));
        Runtest& run = *started;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        controller.Fail(emulators::EmulatorFault::Silence);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        run.Signal(SIGINT);
        const Clock::time_point sent = Clock::now();
        EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 128 + SIGINT) << run.Output();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        std::cout << (first ? "gen1" : "gen2") << ": the program ended " << ms << " ms after the signal\n";
        EXPECT_LE(ms, 2000) << "the program ended " << ms << " ms after the signal\n" << run.Output();
        EXPECT_TRUE(run.WaitForLine("Stop reason: ")) << run.Output();
        fs::remove_all(folder / "Run1");
    }
}

// The column of a comma-separated header.
size_t Column(const std::string& header, const std::string& name)
{
    size_t column = 0;
    std::istringstream cells(header);
    for (std::string cell; std::getline(cells, cell, ','); ++column)
        if (cell == name)
            return column;
    return std::string::npos;
}

double Cell(const std::string& row, size_t column)
{
    std::istringstream cells(row);
    std::string cell;
    for (size_t c = 0; c <= column; ++c)
        std::getline(cells, cell, ',');
    return orbisk::LeadingDouble(cell);
}

// The default blank test on the emulated second generation at three of its
// sample rates, the port found by auto-detection: it ends after its 20 s, its
// X axis follows the ramp to 10 % of the specimen and back, and every image
// comes from within a frame period of its sample. The three run at once.
TEST_F(RuntestProcessTest, BlankTestOnTheSecondGenerationAtEachRate)
{
    struct Rate
    {
        int code;
        int hz;
    };
    const Rate rates[] = {{2, 500}, {3, 1000}, {4, 2000}};
    std::vector<std::unique_ptr<emulators::Emulator>> machines;
    std::vector<std::unique_ptr<Runtest>> runs;
    for (const Rate& rate : rates) {
        auto machine = std::make_unique<emulators::Emulator>(std::make_unique<emulators::Gen2Model>());
        ASSERT_TRUE(machine->Start());
        {
            auto lock = machine->LockModel();
            static_cast<emulators::Gen2Model&>(machine->Model()).State().config[8] = rate.code;
        }
        const fs::path hardware = folder / ("Hardware" + std::to_string(rate.hz) + ".ini");
        std::ofstream(hardware)
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
               "BEGIN_DEVICES\n1\tvtGen2\tAutoDetectCOM\n\nBEGIN_CAMERAS\n1\tVirtualCamera\n";
        runs.push_back(
            std::make_unique<Runtest>(Args(hardware, "Gen2At" + std::to_string(rate.hz)),
                                      std::vector<std::string>{"ORBISK_SERIAL_PORTS=" + machine->PortPath() +
                                                               "|USB\\VID_03EB&PID_2404"}));
        machines.push_back(std::move(machine));
    }
    for (size_t r = 0; r < runs.size(); ++r) {
        Runtest& run = *runs[r];
        const std::string name = "Gen2At" + std::to_string(rates[r].hz);
        SCOPED_TRACE(name);
        ASSERT_TRUE(run.WaitForLine("Running the test.")) << run.Output();
        EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 0) << run.Output();
        const fs::path test = folder / name;

        // The end: the program's 20 s, seen by the next tick (a quiet machine
        // shows 20.000 to 20.002 s; the bound leaves room for one so loaded
        // that three runs and the suite share its cores).
        const std::string phases = orbisk::test::ReadFileBytes(test / "Logs" / (name + "_PhaseTiming.csv"));
        const size_t end = phases.find("0,Unknown,0,End,");
        ASSERT_NE(end, std::string::npos) << phases;
        const double endTime = orbisk::LeadingDouble(phases.substr(end + 16));
        EXPECT_GE(endTime, 20.0) << phases;
        EXPECT_LT(endTime, 21.0) << phases;
        std::cout << name << ": the test ended at " << endTime << " s\n";

        std::istringstream data(orbisk::test::ReadFileBytes(test / (name + "Data.csv")));
        std::string header;
        std::getline(data, header);
        const size_t displacement = Column(header, "X_Displacement_um");
        const size_t size = Column(header, "X_Size_um");
        ASSERT_NE(displacement, std::string::npos) << header;
        std::vector<std::pair<double, double>> rows; // displacement, size
        for (std::string row; std::getline(data, row);)
            rows.emplace_back(Cell(row, displacement), Cell(row, size));
        // One a second of the program, 0 to 19 s (the stopped program's samples are not the test's).
        ASSERT_EQ(rows.size(), 20u);
        const double specimen = rows.front().second;
        EXPECT_NEAR(rows.front().first, 0.0, 0.01 * specimen);
        for (size_t s = 0; s < rows.size(); ++s) {
            // 1 % of the specimen a second up to 10 %, then back.
            const double expected = 0.01 * specimen * static_cast<double>(s <= 10 ? s : 20 - s);
            EXPECT_NEAR(rows[s].first, expected, 0.005 * specimen) << "row " << s;
        }

        std::istringstream log(orbisk::test::ReadFileBytes(test / "Logs" / (name + "_ImageCapture.log")));
        std::string line;
        std::getline(log, line);
        int images = 0;
        int worst = 0;
        for (; std::getline(log, line); ++images) {
            const size_t tab = line.find('\t');
            const int requested = std::stoi(line.substr(0, tab));
            const int taken = std::stoi(line.substr(tab + 1));
            EXPECT_LE(std::abs(taken - requested), 67) << line;
            worst = std::max(worst, std::abs(taken - requested));
        }
        // An image whose frame a loaded machine grabbed late is missed and
        // said so, never saved from another moment: every second is one or
        // the other.
        const std::string output = run.Output();
        int missed = 0;
        for (size_t at = output.find(" ms missed: "); at != std::string::npos; at = output.find(" ms missed: ", at + 1))
            ++missed;
        EXPECT_GE(images, 1) << output;
        EXPECT_GE(images + missed, 19) << output;
        std::cout << name << ": " << images << " images, " << missed << " missed, at most " << worst
                  << " ms from their samples\n";
    }
}

// Failures before the test starts end the program with their reason, at once,
// and leave no folder that would block the name.
TEST_F(RuntestProcessTest, FailuresBeforeTheStartEndPromptly)
{
    {
        Runtest run(Args("/dev/zero"));
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 4) << run.Output();
        EXPECT_TRUE(run.WaitForLine("Warning: /dev/zero is not a regular file.")) << run.Output();
        EXPECT_FALSE(fs::exists(folder / "Run1"));
    }
    {
        // The test file cannot be written (its temporary name is taken by a
        // folder): the set-up ends with the reason rather than waiting forever.
        fs::create_directories(folder / "Run1" / "Run1.tst.part");
        std::vector<std::string> args = Args(orbisk::test::SimulatedHardware().string());
        args.push_back("--overwrite");
        Runtest run(args);
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 1) << run.Output();
        EXPECT_TRUE(run.WaitForLine("Stop reason: The test file could not be written")) << run.Output();
    }
    {
        Runtest run(Args(orbisk::test::SimulatedHardware().string(), std::string(240, 'n')));
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 64) << run.Output();
    }
    {
        // A counted line with fewer values than its count does not take the
        // next section: the template is refused with its line, not run on defaults.
        std::ofstream(folder / "Short.tmt", std::ios::binary)
            << "BEGIN_HARDWAREOPTS\nAxisDirections 3 1 -1\n\nBEGIN_CONTROLS\nSampleSizeX_um\t4000\n"
               "SampleSizeY_um\t6000.5\n";
        std::vector<std::string> args = Args(orbisk::test::SimulatedHardware().string(), "Refused");
        args.insert(args.end(), {"--template", (folder / "Short.tmt").string()});
        Runtest run(args);
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 4) << run.Output();
        EXPECT_TRUE(run.WaitForLine(
            "Error loading the test collection: " + (folder / "Short.tmt").string() +
            ", line 2: \"AxisDirections 3 1 -1\": the count 3 does not match the 2 values after it."))
            << run.Output();
        // Told once, not also as a warning and in the log's echo.
        const std::string output = run.Output();
        const std::string reason = "the count 3 does not match";
        EXPECT_EQ(output.find(reason), output.rfind(reason)) << output;
        EXPECT_FALSE(fs::exists(folder / "Refused"));
    }
}

struct Microtest : ChildProgram
{
    explicit Microtest(const std::vector<std::string>& args, const std::vector<std::string>& environment)
        : ChildProgram(orbisk::test::MicrotestPath(), args, environment)
    {
    }
};

// A micro-compression template of the shipped beam: `controls`, lines of
// BEGIN_CONTROLS after the beam's, then one set (its values after the name,
// as the header below names them).
std::string MicroTemplate(const std::string& controls, const std::string& set)
{
    return "BEGIN_CONTROLS\nBeam\tRectangular 1000 100 50 200\n" + controls +
           "BEGIN_MULTISET\nName\tZMode\tZFunction\tZUnits\tZMagnitude\tZPreloadType\tZPreloadMag\t"
           "StretchDurationSec\tRecoveryDurationSec\tHoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\t"
           "ImageFreqHz\tTolerance\n" +
           set + "\n";
}

// A data rate the machine cannot serve is told before the run, by both
// drivers: the simulated controller samples at 100 Hz, the stage rig steps at 5.
TEST_F(RuntestProcessTest, ADataRateTheMachineCannotServeIsToldBeforeTheRun)
{
    std::ofstream(folder / "Fast.tmt")
        << "BEGIN_CONTROLS\nSampleSizeX_um\t5000\nSampleSizeY_um\t5000\nBEGIN_MULTISET\n"
           "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\tYMode\tYFunction\t"
           "YUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\tRecoveryDurationSec\t"
           "HoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\n"
           "Fast\tDisp\tRamp\t%\t1\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t1\t0\t0\t0\t1\t1000\t0\n";
    std::ofstream(folder / "Fast15.tmt")
        << MicroTemplate("", "Press\tDisp\tRamp\tum\t5\tNone\t0\t1\t0\t0\t0\t1\t15\t1\t1");
    const auto toldBeforeTheRun = [](ChildProgram& run, const std::string& warning) {
        EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 0) << run.Output();
        const std::string output = run.Output();
        const size_t told = output.find("Warning: " + warning + "\n");
        EXPECT_NE(told, std::string::npos) << output;
        EXPECT_LT(told, output.find("Running the test.")) << output;
    };
    std::jthread biaxial([&] {
        std::vector<std::string> args = Args(orbisk::test::SimulatedHardware().string(), "Fast");
        args.insert(args.end(), {"--template", (folder / "Fast.tmt").string()});
        Runtest run(args);
        toldBeforeTheRun(run,
                         "Set 1 (Fast): a data rate of 1000 Hz was asked; the machine samples at 100 Hz, "
                         "so its rows come at 100 Hz.");
    });
    std::jthread micro([&] {
        Microtest run({"--rig", "stage", "--template", (folder / "Fast15.tmt").string(), "--folder",
                       folder.string(), "--name", "Fast15"},
                      {});
        toldBeforeTheRun(run,
                         "Set 1 (Press): a data rate of 15 Hz was asked; the machine samples at 5 Hz, so "
                         "its rows come at 5 Hz.");
    });
}

// A template's warning reaches the terminal once, as the driver's "Warning:"
// line, not also in the message log's echo; the test's log keeps it.
TEST_F(RuntestProcessTest, ATemplatesWarningIsPrintedOnceByEitherDriver)
{
    std::ofstream(folder / "Odd.tmt")
        << "BEGIN_CONTROLS\nSampleSizeX_um\t5000\nSampleSizeY_um\t5000\nOddKey\nZoom\t2\nBEGIN_MULTISET\n"
           "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\tYMode\tYFunction\t"
           "YUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\tRecoveryDurationSec\t"
           "HoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\n"
           "Pull\tDisp\tRamp\t%\t1\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t1\t0\t0\t0\t1\t10\t0\n";
    std::ofstream(folder / "OddMicro.tmt") << MicroTemplate(
        "OddKey\nSampleSizeX_um\t4000\n", "Press\tDisp\tRamp\tum\t5\tNone\t0\t1\t0\t0\t0\t1\t5\t1\t1");
    const auto toldOnce = [&](ChildProgram& run, const std::string& name,
                              const std::vector<std::string>& warnings) {
        EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 0) << run.Output();
        const std::string output = run.Output();
        std::ifstream log(folder / name / "Logs" / (name + ".log"), std::ios::binary);
        const std::string logged((std::istreambuf_iterator<char>(log)), {});
        for (const std::string& warning : warnings) {
            const size_t told = output.find(warning);
            ASSERT_NE(told, std::string::npos) << output;
            EXPECT_EQ(told, output.rfind(warning)) << output;
            EXPECT_EQ(output.rfind("\nWarning: ", told), told - std::string("\nWarning: ").size()) << output;
            EXPECT_LT(told, output.find("Running the test.")) << output;
            EXPECT_NE(logged.find(warning), std::string::npos) << logged;
        }
        // The run's end is told once.
        EXPECT_EQ(output.find("FINISHED TEST"), output.rfind("FINISHED TEST")) << output;
    };
    std::jthread biaxial([&] {
        std::vector<std::string> args = Args(orbisk::test::SimulatedHardware().string(), "Odd");
        args.insert(args.end(), {"--template", (folder / "Odd.tmt").string()});
        Runtest run(args);
        const std::string odd = (folder / "Odd.tmt").string();
        toldOnce(run, "Odd",
                 {odd + ", line 4: \"OddKey\": not a setting this program knows; ignored.\n",
                  odd + ", line 5: Zoom is not used by a planar biaxial test; ignored.\n"});
    });
    std::jthread micro([&] {
        Microtest run({"--rig", "stage", "--template", (folder / "OddMicro.tmt").string(), "--folder",
                       folder.string(), "--name", "OddMicro"},
                      {});
        const std::string odd = (folder / "OddMicro.tmt").string();
        toldOnce(run, "OddMicro",
                 {odd + ", line 3: \"OddKey\": not a setting this program knows; ignored.\n",
                  odd + ", line 4: SampleSizeX_um is not used by a micro-compression test; ignored.\n"});
    });
}

// A template of the other machine kind, by any of its parts, or one that
// gives a micro-compression test no set, is refused by either driver before
// anything is made or moved, each reason told once: a micro rig's Z ramp
// would run as an X stretch, and a planar machine's template without its
// sets would run nothing on a micro rig and call it a success.
TEST_F(RuntestProcessTest, ATemplateOfTheOtherMachineKindIsRefusedByEitherDriver)
{
    std::ofstream(folder / "Pull.tmt")
        << "BEGIN_MULTISET\nName\tXMode\tXUnits\tXMagnitude\tNumReps\tDataFreqHz\n"
           "Pull\tDisp\t%\t10\t1\t10\n";
    std::ofstream(folder / "Press.tmt")
        << "BEGIN_MULTISET\nName\tZMode\tZUnits\tZMagnitude\tNumReps\tDataFreqHz\n"
           "Press\tForce\tuN\t2000\t1\t5\n";
    // A planar machine's template less its sets.
    std::ofstream(folder / "Planar.tmt")
        << "BEGIN_CHARTS\n1\tForce_mN\tFAuto\t0\t1\tTime_S\tFAuto\t0\t1\n"
           "\tSeries\t1\tX\t(74,151,204)\t2\n\tSeries\t2\tY\t(204,51,74)\t2\n"
           "BEGIN_CONTROLS\nSampleSizeX_um\t4000\nOutputColumns\tRepeat\tCycle\tTime_S\t0XForce_mN\n"
           "BEGIN_MULTICYCLE\nXStrainPercent\tNumCycles\tUsePreload\n10\t5\t1\n";
    std::ofstream(folder / "NoSet.tmt") << "BEGIN_CONTROLS\nBeam\tRectangular 1000 100 50 200\n";
    const auto refusedOnce = [&](ChildProgram& run, const std::string& name, int exitCode,
                                 const std::vector<std::string>& reasons) {
        EXPECT_EQ(run.Wait(std::chrono::seconds(60)), exitCode) << run.Output();
        const std::string output = run.Output();
        for (const std::string& reason : reasons) {
            EXPECT_NE(output.find(reason), std::string::npos) << output;
            EXPECT_EQ(output.find(reason), output.rfind(reason)) << output;
        }
        for (const char* never :
             {"Connecting the machine.", "Running the test.", "FINISHED TEST", "End code: 0"})
            EXPECT_EQ(output.find(never), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(folder / name));
    };
    const std::string otherKind = ": a test of another machine kind is not run here";
    const std::string onMicro =
        " made for a planar biaxial tester and this machine is a micro-compression tester";
    {
        std::vector<std::string> args = Args(orbisk::test::SimulatedHardware().string(), "Press");
        args.insert(args.end(), {"--template", (folder / "Press.tmt").string()});
        Runtest run(args);
        refusedOnce(run, "Press", 4,
                    {"the sets were made for a micro-compression tester and this machine is a planar biaxial "
                     "tester" +
                     otherKind});
    }
    {
        Microtest run({"--rig", "piezo", "--template", (folder / "Pull.tmt").string(), "--folder",
                       folder.string(), "--name", "Pull"},
                      {});
        refusedOnce(run, "Pull", 4, {"the sets were" + onMicro + otherKind});
    }
    {
        Microtest run({"--rig", "piezo", "--template", (folder / "Planar.tmt").string(), "--folder",
                       folder.string(), "--name", "Planar"},
                      {});
        const std::string planar = (folder / "Planar.tmt").string();
        refusedOnce(run, "Planar", 4,
                    {"line 2: chart 1 (its Y series) was" + onMicro + otherKind,
                     "line 7: the data columns were" + onMicro + otherKind,
                     "line 8: the stretch table BEGIN_MULTICYCLE was" + onMicro + otherKind,
                     planar + ": the file gives the test no set",
                     "Warning: " + planar +
                         ", line 6: SampleSizeX_um is not used by a micro-compression test; "
                         "ignored."});
    }
    {
        Microtest run({"--rig", "stage", "--template", (folder / "NoSet.tmt").string(), "--folder",
                       folder.string(), "--name", "NoSet"},
                      {});
        refusedOnce(run, "NoSet", 4, {(folder / "NoSet.tmt").string() + ": the file gives the test no set"});
    }
    {
        // On the planar machine the same file has no set to run either.
        std::vector<std::string> args = Args(orbisk::test::SimulatedHardware().string(), "NoSet");
        args.insert(args.end(), {"--template", (folder / "NoSet.tmt").string()});
        Runtest run(args);
        refusedOnce(run, "NoSet", 5,
                    {"Stop reason: The test was refused: The protocol has no set.",
                     "line 2: Beam is not used by a planar biaxial test; ignored."});
    }
}

// A tolerance finer than the rig can keep is told before the run, and a hold
// is checked from its first sample: a hold of one second that misses its
// tolerance ends the run as not held (end code 11), never as a success.
TEST_F(RuntestProcessTest, AHoldIsCheckedOverItsWholeLengthAndATooFineToleranceIsTold)
{
    std::ofstream(folder / "Fine.tmt") << MicroTemplate(
        "HoldPhaseControl\t1 50 1\n", "Press\tForce\tRamp\tuN\t2000\tNone\t0\t2\t0\t1\t0\t1\t5\t1\t1");
    Microtest run({"--rig", "piezo", "--template", (folder / "Fine.tmt").string(), "--folder",
                   folder.string(), "--name", "Fine"},
                  {});
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << run.Output();
    const std::string output = run.Output();
    const size_t told =
        output.find("Warning: Set 1 (Press): a tolerance of 1 uN is finer than the rig can keep: "
                    "its beam's base moves in steps of ");
    EXPECT_NE(told, std::string::npos) << output;
    EXPECT_LT(told, output.find("Running the test.")) << output;
    EXPECT_NE(
        output.find("End code: 11\nStop reason: The force was not held within 1 uN of 2000 uN in the hold "
                    "of set 1 (Press): "),
        std::string::npos)
        << output;
    EXPECT_EQ(output.find("FINISHED TEST"), output.rfind("FINISHED TEST")) << output;
    EXPECT_TRUE(fs::exists(folder / "Fine" / "FineData.csv"));
}

// A rig whose stage falls silent as the rig connects: the test does not
// start, and the program tells the stage, its port and the fault after the
// collection's own half-second pause and one reply wait of the stage's, its
// late reply listened for until 2 s after it was asked; not after the
// stage's every retry (ten waits). Timed as the program tells it, on the
// stage's own clock, on which the driver waits for it; the last second is
// the port's set-up and the cameras' before the stage is asked.
TEST_F(RuntestProcessTest, ALinkFaultWhileTheRigConnectsIsToldWithTheDeviceAndItsPort)
{
    std::ofstream(folder / "Press.tmt")
        << MicroTemplate("", "Press\tDisp\tRamp\tum\t5\tNone\t0\t1\t0\t0\t0\t1\t5\t1\t1");
    Microtest run({"--rig", "stage", "--template", (folder / "Press.tmt").string(), "--folder",
                   folder.string(), "--name", "Silent", "--fault", "stage:silence:connect"},
                  {});
    ASSERT_TRUE(run.WaitForLine("Connecting the machine.")) << run.Output();
    const Clock::time_point connecting = Clock::now();
    const std::string connected = "The stage's link failed as the rig connected, after ";
    ASSERT_TRUE(run.WaitForLine(connected)) << run.Output();
    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - connecting).count();
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << run.Output();
    const std::string told = run.Output().substr(run.Output().find(connected) + connected.size());
    const long long ms = std::stoll(told);
    std::cout << "The silent stage was told after " << ms << " ms of its own time (" << wall
              << " ms by the wall clock)\n";
    // A first reply that does not come is listened for 2 s while connecting
    // (the simulated board skips its restart pauses); 1.5 s is the margin for
    // the rest of the rig's setting up around it.
    EXPECT_LE(ms, 2000 + 1500) << run.Output();
    EXPECT_TRUE(run.WaitForLine("End code: -3")) << run.Output();
    const std::string output = run.Output();
    const size_t reason = output.find("Stop reason: Serial Communication: RaddsController on /dev/");
    ASSERT_NE(reason, std::string::npos) << output;
    const std::string line = output.substr(reason, output.find('\n', reason) - reason);
    EXPECT_TRUE(line.ends_with(": no answer (the link fell silent)")) << line;
    EXPECT_FALSE(fs::exists(folder / "Silent")) << output;
}

// Garbage that begins in the middle of a rig device's replies as the rig
// connects (every reply byte after the first N changed): the test does not
// start, and the program ends with its report, the device, its port and the
// fault as the reason, exit code 1 and no folder.
TEST_F(RuntestProcessTest, GarbageWhileTheRigConnectsIsToldWithTheDeviceAndItsPort)
{
    std::ofstream(folder / "Press.tmt")
        << "BEGIN_CONTROLS\nBeam\tRectangular 1000 100 50 200\nBEGIN_MULTISET\n"
           "Name\tZMode\tZFunction\tZUnits\tZMagnitude\tZPreloadType\tZPreloadMag\tStretchDurationSec\t"
           "RecoveryDurationSec\tHoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\tTolerance\n"
           "Press\tDisp\tRamp\tum\t5\tNone\t0\t1\t0\t0\t0\t1\t5\t1\t1\n";
    const struct
    {
        const char* rig;
        const char* fault;
        const char* type;
    } cases[] = {{"tester", "tester:garbage:connect:120", "Nubrenta"},
                 {"tester", "tester:garbage:connect:300", "Nubrenta"},
                 {"stage", "stage:garbage:connect:60", "RaddsController"},
                 {"stage-piezo", "sensor:garbage:connect:5", "KeyenceGT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Microtest run({"--rig", c.rig, "--template", (folder / "Press.tmt").string(), "--folder",
                       folder.string(), "--name", "Garbled", "--fault", c.fault},
                      {});
        EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << run.Output();
        EXPECT_TRUE(run.WaitForLine("End code: -3")) << run.Output();
        const std::string output = run.Output();
        const size_t reason =
            output.find(std::string("Stop reason: Serial Communication: ") + c.type + " on /dev/");
        ASSERT_NE(reason, std::string::npos) << output;
        const std::string line = output.substr(reason, output.find('\n', reason) - reason);
        EXPECT_TRUE(line.ends_with(": unreadable replies")) << line;
        EXPECT_EQ(output.find("System Ready!"), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(folder / "Garbled")) << output;
    }
}

// A stop at one stage of a test on one rig.
struct MicroStop
{
    const char* rig;
    const char* stage; // a line the program prints, or a phase of the data
    int signal;
};

const char* RigOf(const char* rig)
{
    return rig;
}
const char* RigOf(const MicroStop& stop)
{
    return stop.rig;
}

// orbisk-microtest on a simulated rig, its temporary folder one of the test's
// own so that what it leaves there is seen.
template <class Param>
class MicrotestRunTest : public orbisk::ScratchFolder, public ::testing::WithParamInterface<Param>
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        temp = folder / "tmp";
        fs::create_directories(temp);
        WritePhases("2\t2\t2\t2");
    }
    // Compress 20 um, hold, recover and rest, for the seconds given (in the
    // template's order: compress, recover, hold, rest): at the tester's 15 Hz
    // and the other rigs' 5 Hz.
    void WritePhases(const std::string& seconds)
    {
        std::ofstream(folder / "Phases.tmt")
            << "BEGIN_CONTROLS\nBeam\tRectangular 1000 100 50 200\nHoldPhaseControl\t1 0 1\nBEGIN_MULTISET\n"
               "Name\tZMode\tZFunction\tZUnits\tZMagnitude\tZPreloadType\tZPreloadMag\tStretchDurationSec\t"
               "RecoveryDurationSec\tHoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\tTolerance\n"
               "Press\tDisp\tRamp\tum\t20\tNone\t0\t"
            << seconds << "\t1\t" << (Rig() == std::string("tester") ? "15" : "5") << "\t5\t1\n";
    }
    const char* Rig() const { return RigOf(this->GetParam()); }
    // A run named `name`, its temporary folder one of its own.
    std::unique_ptr<Microtest> Start(const std::string& name)
    {
        fs::create_directories(temp / name);
        return std::make_unique<Microtest>(
            std::vector<std::string>{"--rig", Rig(), "--template", (folder / "Phases.tmt").string(),
                                     "--folder", folder.string(), "--name", name},
            std::vector<std::string>{"TMPDIR=" + (temp / name).string()});
    }
    // What the run `name` left in its temporary folder.
    std::string TempLeftovers(const std::string& name) const
    {
        std::string left;
        for (const auto& entry : fs::directory_iterator(temp / name))
            left += entry.path().filename().string() + " ";
        return left;
    }
    const fs::path& folder = m_Folder;
    fs::path temp;
};

class MicrotestStageStopTest : public MicrotestRunTest<MicroStop>
{
};

// A stop at every stage: setting up, each phase, and near the end, by
// Ctrl-C, Ctrl-\, a termination request or a hang-up. The program ends
// within two seconds of the signal with its end code and reason, a test that
// ran keeps whole rows and ends its phase timing with an End row, one stopped
// before it ran leaves no folder, and nothing is left in the temporary
// folder. Each stop is a test of its own, timed while no other runs; the
// phases before its stage are short.
TEST_P(MicrotestStageStopTest, AtEveryStage)
{
    const auto [rig, stage, signal] = GetParam();
    SCOPED_TRACE(std::string(rig) + " " + stage);
    const bool line = std::string(stage) == "Setting up." || std::string(stage) == "Running the test.";
    const std::string name = "Micro" + std::string(std::string(stage) == "Setting up."         ? "SetUp"
                                                   : std::string(stage) == "Running the test." ? "Running"
                                                                                               : stage);
    const fs::path test = folder / name;
    const fs::path data = test / (name + "Data.csv");
    const fs::path timing = test / "Logs" / (name + "_PhaseTiming.csv");
    WritePhases(PhaseSeconds(stage, "0.5"));
    std::unique_ptr<Microtest> run = Start(name);
    if (line) {
        ASSERT_TRUE(run->WaitForLine(stage)) << run->Output();
    } else {
        ASSERT_TRUE(run->WaitForLine("Running the test.")) << run->Output();
        const std::string mark = ",1-" + std::string(stage) + ",";
        for (int i = 0; i < 6000 && orbisk::test::ReadFileBytes(data).find(mark) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(orbisk::test::ReadFileBytes(data).find(mark), std::string::npos) << run->Output();
    }
    run->Signal(signal);
    const Clock::time_point sent = Clock::now();
    const int code = run->Wait(std::chrono::seconds(60));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    std::cout << rig << ", " << stage << ": the program ended " << ms << " ms after the signal\n";
    EXPECT_LE(ms, 2000) << "the program ended " << ms << " ms after the signal\n" << run->Output();
    // Near its end the test may have finished before the signal came.
    const bool finished = std::string(stage) == "Rest" && code == 0;
    if (finished) {
        EXPECT_TRUE(run->WaitForLine("End code: 0")) << run->Output();
    } else {
        EXPECT_EQ(code, 128 + signal) << run->Output();
        EXPECT_TRUE(run->WaitForLine("End code: -")) << run->Output();
        EXPECT_TRUE(run->WaitForLine("Stop reason: ")) << run->Output();
        EXPECT_EQ(run->Output().find("Stop reason: \n"), std::string::npos) << run->Output();
    }
    EXPECT_EQ(run->Output().find("ending at once"), std::string::npos) << run->Output();
    EXPECT_EQ(TempLeftovers(name), "");
    if (!fs::exists(data)) {
        // Stopped before it ran: nothing blocks the name.
        EXPECT_FALSE(fs::exists(test)) << run->Output();
        EXPECT_EQ(run->Output().find("Running the test."), std::string::npos) << run->Output();
        return;
    }
    // A test that ran, however briefly, has rows and its phase timing.
    const std::string phases = orbisk::test::ReadFileBytes(timing);
    EXPECT_NE(phases.find(",End,"), std::string::npos) << phases;
    std::istringstream rows(orbisk::test::ReadFileBytes(data));
    std::string header;
    std::getline(rows, header);
    size_t count = 0;
    for (std::string row; std::getline(rows, row); ++count)
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','))
            << row;
    EXPECT_GE(count, 1u);
}

std::vector<MicroStop> MicroStops()
{
    const std::pair<const char*, int> stages[] = {
        {"Setting up.", SIGINT}, {"Setting up.", SIGHUP}, {"Running the test.", SIGTERM},
        {"Compress", SIGTERM},   {"Hold", SIGINT},        {"Recover", SIGHUP},
        {"Rest", SIGQUIT}};
    std::vector<MicroStop> stops;
    for (const char* rig : {"tester", "stage", "stage-piezo", "piezo"})
        for (const auto& [stage, signal] : stages)
            stops.push_back({rig, stage, signal});
    return stops;
}

// "stage_piezo_SettingUp_HUP": the rig, the stage's words and the signal.
std::string MicroStopName(const ::testing::TestParamInfo<MicroStop>& info)
{
    const std::string stage = info.param.stage;
    std::string name = std::string(info.param.rig) + "_" +
                       (stage == "Setting up."         ? "SettingUp"
                        : stage == "Running the test." ? "Running"
                                                       : stage) +
                       "_" + sigabbrev_np(info.param.signal);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rigs, MicrotestStageStopTest, ::testing::ValuesIn(MicroStops()), MicroStopName);

class MicrotestStopTest : public MicrotestRunTest<const char*>
{
};

// A second signal while the first one's stop is under way ends the program
// at once, and its scratch goes with it.
TEST_P(MicrotestStopTest, ASecondSignalEndsTheProgramAtOnce)
{
    std::unique_ptr<Microtest> run = Start("Micro");
    ASSERT_TRUE(run->WaitForLine("Running the test.")) << run->Output();
    run->Signal(SIGINT);
    run->Signal(SIGTERM);
    EXPECT_EQ(run->Wait(std::chrono::seconds(20)), 128 + SIGTERM) << run->Output();
    EXPECT_TRUE(run->WaitForLine("Second signal: ending at once.")) << run->Output();
    EXPECT_EQ(TempLeftovers("Micro"), "");
}

// A device's link that drops, falls silent or sends garbage half a second
// into the run ends the program within two seconds of the fault, its report and
// tear-down included, with the device, its port and the fault as the reason;
// the failed link is told once in the test's log. The simulated rig's
// devices run in the program, whose drivers wait for a device on the
// device's own clock (a busy computer's delay of its thread is not the
// device's): the program tells the fault's moment and the time to the test's
// end on that clock, and the time is asserted on it. One run at a time, so
// that each is timed on its own.
TEST_P(MicrotestStopTest, ALinkFaultEndsTheProgramPromptly)
{
    const std::map<std::string, std::vector<std::pair<std::string, std::string>>> devices = {
        {"tester", {{"tester", "Nubrenta"}}},
        {"stage", {{"stage", "RaddsController"}}},
        {"stage-piezo", {{"stage", "RaddsController"}, {"piezo", "PiezoXYZ"}, {"sensor", "KeyenceGT"}}},
        {"piezo", {{"piezo", "PiezoXYZ"}, {"sensor", "KeyenceGT"}}}};
    const std::pair<const char*, const char*> faults[] = {{"drop", "the link was lost"},
                                                          {"silence", "no answer (the link fell silent)"},
                                                          {"garbage", "unreadable replies"}};
    for (const auto& [device, typeName] : devices.at(Rig())) {
        for (const auto& [fault, text] : faults) {
            SCOPED_TRACE(std::string(Rig()) + " " + device + " " + fault);
            const std::string name = "Fault_" + device + "_" + fault;
            fs::create_directories(temp / name);
            Microtest run({"--rig", Rig(), "--template", (folder / "Phases.tmt").string(), "--folder",
                           folder.string(), "--name", name, "--fault", device + ":" + fault + ":0.5"},
                          {"TMPDIR=" + (temp / name).string()});
            ASSERT_TRUE(run.WaitForLine("Running the test.")) << run.Output();
            EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 1) << run.Output();
            const Clock::time_point ended = Clock::now();
            const std::string failedAt = "The " + device + "'s link failed at ";
            ASSERT_TRUE(run.WaitForLine(failedAt)) << run.Output();
            const std::optional<Clock::time_point> faulted = run.SteadyTimeAfter(failedAt);
            ASSERT_TRUE(faulted.has_value()) << run.Output();
            const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(ended - *faulted).count();
            const std::string output = run.Output();
            const std::string later = "; the test ended ";
            const long long ms =
                std::stoll(output.substr(output.find(later, output.find(failedAt)) + later.size()));
            std::cout << Rig() << ", " << device << " " << fault << ": the test ended " << ms
                      << " ms of the device's own time after the fault (the program " << wall
                      << " ms by the wall clock)\n";
            EXPECT_LE(ms, 2000) << "the test ended " << ms << " ms of the device's own time after the fault\n"
                                << output;
            EXPECT_TRUE(run.WaitForLine("End code: 6")) << run.Output();
            const std::string reason = "Stop reason: Serial Communication: " + typeName + " on /dev/";
            EXPECT_TRUE(run.WaitForLine(reason)) << output;
            const size_t told = output.find(reason);
            ASSERT_NE(told, std::string::npos);
            EXPECT_EQ(output.substr(output.find(": ", told + reason.size()) + 2, std::strlen(text) + 1),
                      std::string(text) + "\n")
                << output;
            const std::string log = orbisk::test::ReadFileBytes(folder / name / "Logs" / (name + ".log"));
            size_t failedWrites = 0;
            for (size_t at = log.find("WriteFile failed"); at != std::string::npos;
                 at = log.find("WriteFile failed", at + 1))
                ++failedWrites;
            EXPECT_LE(failedWrites, 1u) << log;
            EXPECT_EQ(TempLeftovers(name), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rigs, MicrotestStopTest,
                         ::testing::Values("tester", "stage", "stage-piezo", "piezo"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
