#pragma once

#include <functional>
#include <system_error>
#include <thread>

namespace orbisk {

// Starts a thread for one piece of work of a phase step.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// One worker slot of a phase step: at most one thread at a time, so two
// workers of one kind never write the same file or image together.
class MicroStepWorker
{
public:
    MicroStepWorker() = default;
    MicroStepWorker(const MicroStepWorker&) = delete;
    MicroStepWorker& operator=(const MicroStepWorker&) = delete;
    ~MicroStepWorker() { Join(); }

    // Waits for the slot's previous work, then starts `work`; false when no
    // thread could be started (the work is not done).
    bool Start(const ThreadStarter& starter, std::function<void()> work)
    {
        Join();
        try {
            m_Thread = starter(std::move(work));
            return m_Thread.joinable();
        } catch (const std::system_error&) {
            return false;
        }
    }
    void Join()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    bool Started() const { return m_Thread.joinable(); }

private:
    std::thread m_Thread;
};

} // namespace orbisk
