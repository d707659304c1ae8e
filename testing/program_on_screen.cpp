#include "testing/program_on_screen.h"
#include "testing/shell_signals.h"
#include "testing/test_files.h"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace orbisk::test {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `argv[0]` (found on the PATH) with `environment`, its standard
// output into `out` (closed here), its errors there too with `errorsToOut`
// else nowhere, its input nowhere and its ending signals as a shell's command
// gets them; -1 when it could not be started.
// `keep`, when not -1, is handed on as descriptor 3.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int out,
            int keep = -1, bool errorsToOut = false)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    if (errorsToOut)
        posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keep >= 0)
        posix_spawn_file_actions_adddup2(&actions, keep, 3);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const ShellSignalDefaults shellSignals;
    if (posix_spawnp(&pid, argp[0], &actions, shellSignals.Attributes(), argp.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out);
    return pid;
}

// This process's environment without the entries that start with `dropped`.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& dropped)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool drop = false;
        for (const std::string& name : dropped)
            drop = drop || text.rfind(name, 0) == 0;
        if (!drop)
            environment.push_back(text);
    }
    return environment;
}

// What `fd` gives until it closes (or, with `line`, until a line has come)
// or `limit` has passed; closes it.
std::string ReadAll(int fd, Clock::duration limit, bool line = false)
{
    std::string text;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (line && text.find('\n') != std::string::npos)
            break;
    }
    ::close(fd);
    return text;
}

void Reap(pid_t pid, int signal)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

ProgramOnScreen::ProgramOnScreen()
{
    // The display is chosen here, under a lock of its own held while this
    // screen lives, and the server is told it: servers left to find a free
    // display themselves probe the displays of servers starting beside them
    // (two test runs on one computer), and a program was seen unable to
    // connect to the display its server had told.
    for (int display = kFirstDisplay; display < kFirstDisplay + kDisplays && m_DisplayLock < 0; ++display) {
        const std::string lockPath = "/tmp/orbisk-screen-" + std::to_string(display) + ".lock";
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock < 0)
            continue;
        // Another server of this computer may have the number (or have left its lock behind).
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0 &&
            !fs::exists("/tmp/.X" + std::to_string(display) + "-lock")) {
            m_DisplayLock = lock;
            m_Display = display;
        } else {
            ::close(lock);
        }
    }
    if (m_Display < 0)
        return;
    // The server tells its number once it takes connections.
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0) {
        m_Display = -1;
        return;
    }
    // A server that resets itself when its last client leaves drops the
    // connections still being made: a program starting while xdotool looked
    // for its window and left could not connect. This one never resets.
    m_Server = Spawn({"Xvfb", ":" + std::to_string(m_Display), "-displayfd", "3", "-screen", "0",
                      "1366x768x24", "-nolisten", "tcp", "-noreset"},
                     EnvironmentWithout({}), ::open("/dev/null", O_WRONLY | O_CLOEXEC), told[1]);
    ::close(told[1]);
    const std::string number = ReadAll(told[0], std::chrono::seconds(30), true);
    if (m_Server <= 0 || number.empty() || number.find_first_not_of("0123456789\n") != std::string::npos ||
        std::stoi(number) != m_Display)
        m_Display = -1;
}

ProgramOnScreen::~ProgramOnScreen()
{
    if (!m_Status)
        Reap(m_Program, SIGKILL);
    Reap(m_Server, SIGTERM);
    // The number is free again once its server has gone.
    if (m_DisplayLock >= 0)
        ::close(m_DisplayLock);
}

bool ProgramOnScreen::Start(const fs::path& program, const std::vector<std::string>& arguments,
                            const fs::path& profile)
{
    if (!HasScreen())
        return false;
    std::vector<std::string> environment = EnvironmentWithout(
        {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=", "ASAN_OPTIONS="});
    // A sanitizer build's report at the program's end is kept without
    // symbols: looking them up (a second or more on a busy machine) would be
    // timed as the program's own end. A leak still ends it with the
    // sanitizer's exit status.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    environment.insert(
        environment.end(),
        {"DISPLAY=:" + std::to_string(m_Display), "QT_QPA_PLATFORM=xcb",
         "XDG_CONFIG_HOME=" + profile.string(),
         "ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "") + ":symbolize=0"});
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // What it writes is kept for a test that fails to tell.
    std::error_code error;
    fs::create_directories(profile, error);
    m_OutputFile = profile / "program-output.txt";
    const int output = ::open(m_OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_Program =
        Spawn(argv, environment, output >= 0 ? output : ::open("/dev/null", O_WRONLY | O_CLOEXEC), -1, true);
    return m_Program > 0;
}

std::string ProgramOnScreen::Describe() const
{
    std::string text = "the windows shown:";
    if (const auto found = Xdotool({"search", "--onlyvisible", "--name", "."})) {
        std::istringstream windows(*found);
        for (std::string window; std::getline(windows, window);) {
            std::string title = Xdotool({"getwindowname", window}).value_or("?");
            if (!title.empty() && title.back() == '\n')
                title.pop_back();
            text += " \"" + title + "\"";
        }
    }
    return text + "\nthe program wrote:\n" + ReadFileBytes(m_OutputFile);
}

std::optional<std::string> ProgramOnScreen::Xdotool(const std::vector<std::string>& arguments) const
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = EnvironmentWithout({"DISPLAY="});
    environment.push_back("DISPLAY=:" + std::to_string(m_Display));
    const pid_t pid = Spawn(argv, environment, out[1]);
    if (pid <= 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    const std::string output = ReadAll(out[0], std::chrono::seconds(30));
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::optional<std::string> ProgramOnScreen::WaitForWindow(const std::string& title, Milliseconds limit,
                                                          size_t count)
{
    const Clock::time_point deadline = Clock::now() + limit;
    do {
        if (const auto found = Xdotool({"search", "--onlyvisible", "--name", title});
            found && static_cast<size_t>(std::count(found->begin(), found->end(), '\n')) >= count)
            return found->substr(0, found->find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return std::nullopt;
}

bool ProgramOnScreen::Type(const std::string& window, const std::vector<std::string>& keys)
{
    if (!Xdotool({"windowfocus", "--sync", window}))
        return false;
    std::vector<std::string> arguments{"key", "--delay", "100"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return Xdotool(arguments).has_value();
}

void ProgramOnScreen::Signal(int signal) const
{
    if (m_Program > 0)
        ::kill(m_Program, signal);
}

std::optional<int> ProgramOnScreen::WaitForEnd(Milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (!m_Status && m_Program > 0) {
        int status = 0;
        if (::waitpid(m_Program, &status, WNOHANG) == m_Program) {
            m_Status = status;
            break;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_Status;
}

} // namespace orbisk::test
