#pragma once

#include "platform/clock.h"

#include <algorithm>
#include <cstdint>

namespace orbisk {

// The jog of the tester's velocity loop: each step commands a velocity meant
// to run for one period, until the next step's command. A step that runs late
// would let it run on for as long as the step is late; the watch tells when it
// has run two periods, so the loop stops it there, and how far in time it went.
class MicroJogWatch
{
public:
    MicroJogWatch(const Clock& clock, double periodMs) : m_Clock(clock), m_PeriodMs(periodMs) {}

    // A jog of `velocity` was commanded now (0: the base is at rest).
    void Commanded(double velocity)
    {
        m_CommandedAt = m_Clock.NowMs();
        m_Running = velocity != 0.0;
        m_RanMs = m_PeriodMs;
    }
    // True once a running jog has run longer than two periods; it counts as
    // stopped from then on.
    bool Overran()
    {
        if (!m_Running || Elapsed() <= 2.0 * m_PeriodMs)
            return false;
        m_Running = false;
        m_RanMs = Elapsed();
        return true;
    }
    // The seconds the last jog ran up to now or to its stop, held to what a
    // jog can run: one period (the next command comes on time) to two.
    double RanSeconds() const
    {
        const double ran = m_Running ? Elapsed() : m_RanMs;
        return std::clamp(ran, m_PeriodMs, 2.0 * m_PeriodMs) / 1000.0;
    }

private:
    double Elapsed() const { return static_cast<double>(m_Clock.NowMs() - m_CommandedAt); }

    const Clock& m_Clock;
    const double m_PeriodMs;
    int64_t m_CommandedAt = 0;
    bool m_Running = false;
    double m_RanMs = 0;
};

} // namespace orbisk
