#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace orbisk {

// A worker of one tick; joined before the tick returns.
class TickWorker
{
public:
    ~TickWorker() { Join(); }
    template <typename F> bool Start(F&& work)
    {
        try {
            m_Thread = std::thread(std::forward<F>(work));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    void Join()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    std::thread m_Thread;
};

// What the biaxial tick hands off while it writes its rows: the images due,
// the chart points and the data link's line.
struct TickWorkers
{
    TickWorker capture;
    TickWorker chart;
    TickWorker link;
};

} // namespace orbisk
