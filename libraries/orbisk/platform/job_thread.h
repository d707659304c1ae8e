#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace orbisk {

// One thread kept for a series of jobs that run one after the other, in the
// order they were handed in, so that a job done once per image (reading the
// next image while one is tracked) does not pay for starting a thread of its
// own. The thread starts with the first job. When it cannot be started, a
// job runs on the thread that asks for its result, when it asks.
class JobThread
{
public:
    // How the thread is started; std::system_error when it cannot be.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    explicit JobThread(ThreadStarter start = {});
    // Waits for the job that is running; jobs not yet begun are dropped.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Queues the job; its result, or the exception it threw, comes through the future.
    template <class Job>
    std::future<std::invoke_result_t<Job&>> Run(Job job)
    {
        using Result = std::invoke_result_t<Job&>;
        if (!Started())
            return std::async(std::launch::deferred, std::move(job));
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        Queue([task] { (*task)(); });
        return result;
    }

private:
    // Starts the thread on first use; false when it cannot be had.
    bool Started();
    void Queue(std::function<void()> job);
    void Serve();

    ThreadStarter m_Start;
    bool m_Tried = false;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Stopping = false;
    std::thread m_Thread;
};

} // namespace orbisk
