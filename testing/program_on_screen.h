#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbisk::test {

// A program as a person runs it: its own process on an X server of its own
// (Xvfb), with a profile folder of its own; its windows found by their
// titles and keys typed into them as a keyboard does (xdotool). Ending the
// object kills the program if it still runs, then the server.
class ProgramOnScreen
{
public:
    using Milliseconds = std::chrono::milliseconds;

    ProgramOnScreen();
    ~ProgramOnScreen();
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;

    // Whether the screen came up.
    bool HasScreen() const { return m_Display >= 0; }
    // The server's display number; -1 without a screen.
    int Display() const { return m_Display; }
    // Starts `program` with `arguments` on the screen, its profile (and any
    // settings it writes) in `profile`. False when it could not be started.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& profile);

    // A shown window whose title `title` (a regular expression) finds, once
    // one is: its id; none when none came within `limit`.
    // With `count`, once that many such windows are shown.
    std::optional<std::string> WaitForWindow(const std::string& title, Milliseconds limit, size_t count = 1);
    // Gives `window` the keyboard and types each key in turn (xdotool's
    // names: "alt+f", "Down", "Return"). False when xdotool failed.
    bool Type(const std::string& window, const std::vector<std::string>& keys);

    // The titles of the windows shown and what the program has written to
    // its output and errors, for a test that fails to tell.
    std::string Describe() const;

    void Signal(int signal) const;
    // The program's wait status once it has ended; none when it still runs
    // after `limit`.
    std::optional<int> WaitForEnd(Milliseconds limit);

private:
    // Runs xdotool with `arguments` on the screen; its output, none when it failed.
    std::optional<std::string> Xdotool(const std::vector<std::string>& arguments) const;

    // The displays this class chooses from, away from those a person's own servers take.
    static constexpr int kFirstDisplay = 90;
    static constexpr int kDisplays = 400;

    pid_t m_Server = -1;
    int m_Display = -1;
    int m_DisplayLock = -1; // held while the display is this screen's
    pid_t m_Program = -1;
    std::filesystem::path m_OutputFile;
    std::optional<int> m_Status;
};

} // namespace orbisk::test
