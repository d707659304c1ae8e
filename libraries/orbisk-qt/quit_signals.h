#pragma once

#include <QObject>

#include <csignal>
#include <functional>
#include <iterator>

class QSocketNotifier;

namespace orbisk {

// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP at logout)
// become a call on the GUI thread, where the program ends as its Exit command
// does instead of at once. The handler only writes a byte to a pipe; signals
// that come while the call is on its way are one request. A hang-up the
// program was started to ignore stays ignored: started with nohup, it runs
// on when its terminal closes; SIGTERM and SIGINT are heard however it was
// started. The handlers that were there before come back when this goes. One
// at a time per process.
class QuitSignals final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void Receive();

    std::function<void()> m_Quit;
    int m_Pipe[2] = {-1, -1};
    QSocketNotifier* m_Notifier = nullptr;
    struct sigaction m_Previous[std::size(kSignals)] = {};
};

// Output into a pipe whose reader has gone (a tee closed with the terminal)
// fails from now on instead of ending the program, and a machine it drives,
// at once. A program calls it first, before anything writes.
void IgnoreBrokenPipes();

} // namespace orbisk
