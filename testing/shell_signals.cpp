/*
 * Ties signal settings to an object's life: one class fills the attributes for a spawn call and
 * frees them, the other swaps this process's own handler and puts the old action back.
 */
#include "testing/shell_signals.h"

namespace orbisk::test {

ShellSignalDefaults::ShellSignalDefaults()
{
    posix_spawnattr_init(&m_Attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&m_Attributes, &defaults);
    // The set above takes effect only with this flag; without it ignored signals stay ignored in
    // the spawned program.
    posix_spawnattr_setflags(&m_Attributes, POSIX_SPAWN_SETSIGDEF);
}

ShellSignalDefaults::~ShellSignalDefaults()
{
    posix_spawnattr_destroy(&m_Attributes);
}

SignalDisposition::SignalDisposition(int signal, void (*handler)(int)) : m_Signal(signal)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &m_Original);
}

SignalDisposition::~SignalDisposition()
{
    sigaction(m_Signal, &m_Original, nullptr);
}

void (*SignalDisposition::Now(int signal))(int)
{
    struct sigaction now = {};
    // With no new action given, this only reads the present one.
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

} // namespace orbisk::test
