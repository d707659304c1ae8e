#include "signal_stopper.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include <pthread.h>

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "Interrupted";
    case SIGQUIT:
        return "Quit";
    case SIGHUP:
        return "Hung up";
    default:
        return "Terminated";
    }
}

SignalStopper::SignalStopper(std::chrono::milliseconds grace) : m_Grace(grace)
{
    sigemptyset(&m_Signals);
    sigaddset(&m_Signals, SIGINT);
    sigaddset(&m_Signals, SIGTERM);
    sigaddset(&m_Signals, SIGQUIT);
    // A hang-up the program was started to ignore (nohup) stays ignored: a
    // blocked signal would still be taken. A request to stop is heard however
    // the program was started (a script's background command ignores Ctrl-C).
    struct sigaction hangUp = {};
    sigaction(SIGHUP, nullptr, &hangUp);
    if ((hangUp.sa_flags & SA_SIGINFO) != 0 || hangUp.sa_handler != SIG_IGN)
        sigaddset(&m_Signals, SIGHUP);
    std::signal(SIGPIPE, SIG_IGN);
    pthread_sigmask(SIG_BLOCK, &m_Signals, nullptr);
    m_Watcher = std::thread([this] { Watch(); });
}

SignalStopper::~SignalStopper()
{
    m_Finished = true;
    m_Watcher.join();
    if (m_Stopping.joinable())
        m_Stopping.join();
}

void SignalStopper::SetStop(Stop stop)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Stop = std::move(stop);
}

void SignalStopper::SetLastWords(std::function<void()> lastWords)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_LastWords = std::move(lastWords);
}

void SignalStopper::EndAtOnce(const char* why, int signal)
{
    // One write: the run's report may be printed meanwhile on another thread.
    std::cout << (std::string(why) + "\n") << std::flush;
    // Not under the lock: a stop in progress holds it.
    if (m_LastWords)
        m_LastWords();
    std::_Exit(128 + signal);
}

void SignalStopper::Watch()
{
    std::chrono::steady_clock::time_point deadline{};
    while (!m_Finished) {
        const timespec wait{0, 50 * 1000 * 1000};
        const int signal = sigtimedwait(&m_Signals, nullptr, &wait);
        if (signal > 0) {
            int none = 0;
            if (!m_Received.compare_exchange_strong(none, signal))
                EndAtOnce("Second signal: ending at once.", signal);
            std::cout << (std::string(SignalName(signal)) + ": stopping the machine.\n") << std::flush;
            deadline = std::chrono::steady_clock::now() + m_Grace;
            m_Stopping = std::thread([this, signal] {
                std::lock_guard<std::mutex> lock(m_Lock);
                if (m_Stop)
                    m_Stop(signal);
            });
        }
        if (m_Received.load() != 0 && !m_Finished && std::chrono::steady_clock::now() > deadline)
            EndAtOnce("The program did not end after the stop; ending at once.", m_Received.load());
    }
}
