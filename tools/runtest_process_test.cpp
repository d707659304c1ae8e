// orbisk-runtest as an operator runs it: a child process on the simulated
// machine or the emulated second-generation controller, stopped by a signal at
// each stage, or failing before the test starts.
#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"
#include "images/test_scratch_folder.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child orbisk-runtest whose output lines are collected as they come.
class Runtest
{
public:
    explicit Runtest(const std::vector<std::string>& args)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> all{RUNTEST_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_Pid, RUNTEST_PATH, &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_Reader = std::thread([this, fd = out[0]] { Read(fd); });
    }
    ~Runtest()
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
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                m_Lines.push_back(pending.substr(0, end));
            m_Changed.notify_all();
        }
        ::close(fd);
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!pending.empty())
            m_Lines.push_back(pending);
        m_Closed = true;
        m_Changed.notify_all();
    }

    pid_t m_Pid = -1;
    bool m_Exited = false;
    std::thread m_Reader;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Lines;
    bool m_Closed = false;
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

// The line each stage prints as it begins; the signal arrives in that stage.
const char* const kStages[] = {"Connecting the machine.", "Setting up.", "Running the test."};

// Every signal stops the machine and ends the program promptly with a reason,
// whatever the stage; a test stopped before it ran leaves no folder behind.
TEST_F(RuntestProcessTest, SignalsAtEachStageOnTheSimulatedMachine)
{
    for (const char* stage : kStages) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(stage) + (signal == SIGINT ? " SIGINT" : " SIGTERM"));
            Runtest run(Args(SIMULATED_HARDWARE));
            ASSERT_TRUE(run.WaitForLine(stage)) << run.Output();
            const bool ran = std::string(stage) == "Running the test.";
            // In the run: once it has written its first rows.
            const fs::path data = folder / "Run1" / "Run1Data.csv";
            for (int i = 0;
                 ran && i < 2000 && orbisk::test::ReadFileBytes(data).find("\n1,") == std::string::npos; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            run.Signal(signal);
            const Clock::time_point sent = Clock::now();
            EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 128 + signal) << run.Output();
            EXPECT_LT(Clock::now() - sent, std::chrono::seconds(5)) << run.Output();
            EXPECT_TRUE(run.WaitForLine(signal == SIGINT ? "Stop reason: Test stopped by the operator"
                                                         : "Stop reason: Test ended: the program was asked"))
                << run.Output();
            if (!ran)
                EXPECT_FALSE(fs::exists(folder / "Run1")) << run.Output();
            else
                EXPECT_NE(orbisk::test::ReadFileBytes(folder / "Run1" / "Logs" / "Run1_PhaseTiming.csv")
                              .find("\n0,Unknown,0,End,"),
                          std::string::npos);
            fs::remove_all(folder / "Run1");
        }
    }
}

// On the second-generation controller the program it was sent is stopped
// too, whichever stage the signal came in.
TEST_F(RuntestProcessTest, SignalsAtEachStageStopTheControllersProgram)
{
    emulators::Emulator emulator{std::make_unique<emulators::Gen2Model>()};
    ASSERT_TRUE(emulator.Start());
    const auto running = [&] {
        auto lock = emulator.LockModel();
        return static_cast<emulators::Gen2Model&>(emulator.Model()).State().machine.ProgramRunning();
    };
    const fs::path hardware = folder / "Hardware.ini";
    std::ofstream(hardware) << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
                               "BEGIN_DEVICES\n1\tvtGen2\t"
                            << emulator.PortPath() << "\n";
    for (const char* stage : kStages) {
        SCOPED_TRACE(stage);
        Runtest run(Args(hardware));
        ASSERT_TRUE(run.WaitForLine(stage)) << run.Output();
        if (std::string(stage) == "Running the test.") {
            for (int i = 0; i < 2000 && !running(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(running()) << run.Output();
        }
        run.Signal(SIGINT);
        const Clock::time_point sent = Clock::now();
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 128 + SIGINT) << run.Output();
        EXPECT_LT(Clock::now() - sent, std::chrono::seconds(5)) << run.Output();
        EXPECT_FALSE(running()) << run.Output();
        fs::remove_all(folder / "Run1");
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
        std::vector<std::string> args = Args(SIMULATED_HARDWARE);
        args.push_back("--overwrite");
        Runtest run(args);
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 1) << run.Output();
        EXPECT_TRUE(run.WaitForLine("Stop reason: The test file could not be written")) << run.Output();
    }
    {
        Runtest run(Args(SIMULATED_HARDWARE, std::string(240, 'n')));
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)), 64) << run.Output();
    }
}

} // namespace
