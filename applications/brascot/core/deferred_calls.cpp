/*
 * Runs deferred work on a simulated clock that moves only through Advance.
 */
#include "brascot/core/deferred_calls.h"

#include <algorithm>

namespace brascot {

void ManualDeferredCalls::CallAfter(int delayMs, std::function<void()> work)
{
    m_Calls.emplace(m_NowMs + std::max(delayMs, 0), std::move(work));
}

void ManualDeferredCalls::Advance(int64_t ms)
{
    const int64_t end = m_NowMs + ms;
    while (!m_Calls.empty() && m_Calls.begin()->first <= end) {
        auto next = m_Calls.begin();
        m_NowMs = std::max(m_NowMs, next->first);
        std::function<void()> work = std::move(next->second);
        // The entry leaves the map before its work runs, because that work may add calls the loop
        // must still see.
        m_Calls.erase(next);
        work();
    }
    m_NowMs = end;
}

} // namespace brascot
