#pragma once

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

// Ctrl-C, Ctrl-\, termination requests and hang-ups (a terminal closed, a
// logout, a lost remote session) of a headless driver, taken on a thread of
// their own (SIGINT, SIGQUIT, SIGTERM and SIGHUP are blocked in every thread
// made after it). A hang-up the program was started to ignore stays ignored:
// run with nohup, a test goes on after its terminal closes; the others are
// heard however it was started. The first one calls the stop on a thread of
// its own, so that a second signal still ends the program at once, as does a
// program that has not ended within the grace after the first. A write to a
// pipe whose reader went with the hang-up fails instead of ending the program
// before the machine is stopped.
class SignalStopper
{
public:
    using Stop = std::function<void(int signal)>;

    explicit SignalStopper(std::chrono::milliseconds grace);
    ~SignalStopper();
    SignalStopper(const SignalStopper&) = delete;
    SignalStopper& operator=(const SignalStopper&) = delete;

    // What a signal does; set an empty one before what it uses goes, which
    // waits for a stop in progress.
    void SetStop(Stop stop);
    // Done just before the program ends at once (scratch files removed).
    void SetLastWords(std::function<void()> lastWords);
    // The first signal taken; 0 when none came.
    int Received() const { return m_Received.load(); }

private:
    void Watch();
    [[noreturn]] void EndAtOnce(const char* why, int signal);

    const std::chrono::milliseconds m_Grace;
    sigset_t m_Signals;
    std::atomic<bool> m_Finished{false};
    std::atomic<int> m_Received{0};
    std::mutex m_Lock; // the stop and the last words
    Stop m_Stop;
    std::function<void()> m_LastWords;
    std::thread m_Stopping;
    std::thread m_Watcher;
};

// How a signal is told: "Interrupted", "Quit", "Hung up", "Terminated".
const char* SignalName(int signal);
