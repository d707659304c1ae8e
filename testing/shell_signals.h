#pragma once

#include <signal.h>
#include <spawn.h>

#include <initializer_list>

namespace orbisk::test {

// Spawn attributes that start a program with the signals that end it
// (SIGINT, SIGQUIT, SIGTERM, SIGHUP) and SIGPIPE at their defaults, as a
// shell's command gets them. Ignored signals are inherited: a test runner
// started with nohup, or in the background of a script, would otherwise hand
// its ignored hang-up or Ctrl-C on to the programs it tests, which keep them
// ignored.
class ShellSignalDefaults
{
public:
    ShellSignalDefaults();
    ~ShellSignalDefaults();
    ShellSignalDefaults(const ShellSignalDefaults&) = delete;
    ShellSignalDefaults& operator=(const ShellSignalDefaults&) = delete;
    const posix_spawnattr_t* Attributes() const { return &m_Attributes; }

private:
    posix_spawnattr_t m_Attributes;
};

// Gives a signal the disposition `handler` (SIG_IGN, SIG_DFL) for the
// object's life, as a starting shell or nohup would have left it.
class SignalDisposition
{
public:
    SignalDisposition(int signal, void (*handler)(int));
    ~SignalDisposition();
    SignalDisposition(const SignalDisposition&) = delete;
    SignalDisposition& operator=(const SignalDisposition&) = delete;

    // The handler `signal` has now.
    static void (*Now(int signal))(int);

private:
    int m_Signal;
    struct sigaction m_Original = {};
};

} // namespace orbisk::test
