#include "orbisk-qt/quit_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

// Where the handler writes; -1 while no QuitSignals is there.
std::atomic<int> g_WriteEnd{-1};
// Handlers under way, on any thread: the pipe is closed only once none is,
// so that a late handler never writes into a file that took its number.
std::atomic<int> g_HandlersRunning{0};

extern "C" void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    ++g_HandlersRunning;
    const int fd = g_WriteEnd.load();
    if (fd >= 0) {
        const char byte = static_cast<char>(signal);
        // A full pipe already holds a request.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    --g_HandlersRunning;
    errno = savedErrno;
}

bool IsIgnored(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), m_Quit(std::move(quit))
{
    if (::pipe2(m_Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_Pipe[0] = m_Pipe[1] = -1;
        return;
    }
    int none = -1;
    if (!g_WriteEnd.compare_exchange_strong(none, m_Pipe[1]))
        throw std::logic_error("the quit signals are taken");
    m_Notifier = new QSocketNotifier(m_Pipe[0], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &QuitSignals::Receive);
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &m_Previous[i]);
        // A hang-up the program was started to ignore (nohup) stays ignored;
        // a request to stop is heard however the program was started.
        if (kSignals[i] != SIGHUP || !IsIgnored(m_Previous[i]))
            sigaction(kSignals[i], &action, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    if (m_Notifier == nullptr)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &m_Previous[i], nullptr);
    g_WriteEnd = -1;
    // A handler is a write's length: another thread's ends at once.
    while (g_HandlersRunning.load() != 0)
        std::this_thread::yield();
    delete m_Notifier;
    ::close(m_Pipe[0]);
    ::close(m_Pipe[1]);
}

void QuitSignals::Receive()
{
    char bytes[64];
    while (::read(m_Pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_Quit();
}

void IgnoreBrokenPipes()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace orbisk
