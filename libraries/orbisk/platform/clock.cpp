/*
 * Counts time from one start point, taken when this unit's statics are initialised; whole and
 * fractional milliseconds share it, so their values can be compared.
 */
#include "platform/clock.h"

#include <chrono>

namespace orbisk {

namespace {
const std::chrono::steady_clock::time_point g_ProcessStart = std::chrono::steady_clock::now();
}

int64_t SteadyClock::NowMs() const
{
    // The cast truncates: 1.9 ms after the start gives 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 g_ProcessStart)
        .count();
}

double SteadyClock::NowMsPrecise() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_ProcessStart)
        .count();
}

const SteadyClock& SteadyClock::Instance()
{
    static const SteadyClock clock;
    return clock;
}

int64_t ProcessMs()
{
    return SteadyClock::Instance().NowMs();
}

} // namespace orbisk
