#pragma once

#include "review/tracking_runner.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace review {

// One queued tracking-set file and what its job has done so far.
struct QueuedJobRow
{
    enum class State
    {
        Listed,
        Queued,
        Running,
        Completed,
        Failed,
        Cancelled
    };
    // The cell colour of the job name: none, green while running, yellow when
    // completed, red when failed (a cancelled job keeps its green).
    enum class Colour
    {
        None,
        Green,
        Yellow,
        Red
    };

    std::string path; // the job file, as scanned
    std::string name; // the file name cut before its first "."
    std::string startTime;
    std::string progress;
    std::string elapsed;
    State state = State::Listed;
    Colour colour = Colour::None;
};

// The tracking queue: the set files of a folder, run as jobs on worker
// threads, several at a time. A job reads its file, tracks it for all points,
// exports the point coordinates and deletes the file; one that fails turns
// red with "Failed" and keeps its file, its reason in the message log. Cancel
// is cooperative: every job stops after its current point, keeping its file
// and its results so far. Rows are guarded: `RowChanged` comes from any
// thread, and `Rows` may be read from any.
class TrackingQueue
{
public:
    static constexpr const char* kFolderName = "TrackingQueue";

    // A row's texts or state changed; -1: the run has ended (no longer Busy).
    using RowChanged = std::function<void(int row)>;
    // `loadImage`: how the jobs read images (none: from their files).
    TrackingQueue(std::filesystem::path folder, RowChanged rowChanged, TrackingImageLoader loadImage = {});
    // Stops the jobs and waits for them.
    ~TrackingQueue();

    // Lists every file of the folder, in name order; nothing while jobs run.
    void Scan();
    // Deletes the rows' files (a missing one is ignored), then scans again.
    void DeleteFiles(const std::vector<int>& rows);
    // Queues the rows in row order and starts up to `jobsAtOnce` (at least 1)
    // at a time. False, changing nothing, with no row or while jobs run.
    bool Process(const std::vector<int>& rows, int jobsAtOnce);
    bool ProcessAll(int jobsAtOnce);
    // Asks every running job to stop after its current point; queued rows are not started.
    void Cancel();
    // Whether jobs are queued or running.
    bool Busy() const;
    // Waits until no job runs; false when the time ran out first.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

    std::vector<QueuedJobRow> Rows() const;
    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    class JobProgress;
    void Dispatch(int jobsAtOnce);
    void RunJob(int row);
    // The job's outcome for its row; the caller holds no lock.
    void Update(int row, const std::function<void(QueuedJobRow&)>& change);

    std::filesystem::path m_Folder;
    RowChanged m_RowChanged;
    TrackingImageLoader m_LoadImage;

    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
    std::vector<QueuedJobRow> m_Rows;
    std::vector<int> m_Pending;           // row indices still to start, in order
    std::map<int, std::thread> m_Running; // row index -> its job
    std::vector<std::thread> m_Finished;  // ended jobs, joined by the dispatcher
    bool m_Dispatching = false;
    std::atomic<bool> m_Cancel{false};
    std::thread m_Dispatcher;
};

} // namespace review
