#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace orbisk {

// Starts a thread running `work`; std::system_error when none can be had.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// A thread kept for the jobs of a run's ticks or steps: at 20 ticks a second
// a thread started per job costs more than the job. It starts with its first
// job and ends with Stop (the run's end) or with the object.
class TickWorker
{
public:
    TickWorker() = default;
    ~TickWorker() { Stop(); }
    TickWorker(const TickWorker&) = delete;
    TickWorker& operator=(const TickWorker&) = delete;

    // Hands the worker one job; the job handed before has ended (Join). False,
    // with the job not run, when the thread could not be started. The thread,
    // when there is none yet, is started with `startThread` if given.
    bool Start(std::function<void()> job, const ThreadStarter& startThread = {});
    // Returns once the job handed last has ended.
    void Join();
    // Ends the thread after its job; the next Start starts it again.
    void Stop();

private:
    void Serve();

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::function<void()> m_Job; // handed, not yet ended
    bool m_Stopping = false;
    std::thread m_Thread;
};

// What the biaxial tick hands off while it writes its rows: the images due,
// the chart points and the data link's line; the capture hands each image of
// a pass to a saver of its own. Beside them runs the strain-control step,
// which no tick waits for.
struct TickWorkers
{
    static constexpr size_t kImageSavers = 9;

    TickWorker capture;
    TickWorker chart;
    TickWorker link;
    std::array<TickWorker, kImageSavers> savers;
    TickWorker strainControl;

    void Stop()
    {
        capture.Stop();
        chart.Stop();
        link.Stop();
        for (TickWorker& saver : savers)
            saver.Stop();
        strainControl.Stop();
    }
};

} // namespace orbisk
