/*
 * Runs tracking-set files as background jobs, one thread each, started and joined by a single
 * dispatcher thread. Process marks the rows and starts the dispatcher; Dispatch moves row indices
 * from the pending list into the running map; RunJob tracks one file, then moves its own thread to
 * the finished list and wakes the dispatcher. One mutex guards the rows, these lists and the busy
 * flag. Listeners are called with it released, so they may read the rows. Row indices stay valid
 * during a run because Scan does not replace the list until the run has ended.
 */
#include "review/tracking_queue.h"

#include "review/object_data.h"
#include "review/tracking_set_checks.h"
#include "review/tracking_set_file.h"

#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <numeric>

namespace review {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::string LocalTimeText(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%X", &local);
    return text;
}

// Whole seconds, cut off: 59.9 s counts as 59. The steady clock keeps a change of the system time
// out of the result.
std::string ElapsedSince(Clock::time_point start)
{
    return FormatElapsedTime(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
}

// A job asks no one: its messages go to the log, each question takes its default answer.
class JobUi final : public orbisk::UiService
{
public:
    explicit JobUi(std::string jobName) : m_JobName(std::move(jobName)) {}
    int MessageBox(const orbisk::MessageBoxRequest& request) override
    {
        orbisk::MessageLog::GetInstance()->Write("Tracking job " + m_JobName + ": " + request.text);
        return orbisk::MessageBoxDefaultButtonId(request);
    }
    void Report(int, const std::string&) override {}
    using UiService::MessageBox;

private:
    std::string m_JobName;
};

} // namespace

// A job's points done into its row; false once the queue is cancelled.
class TrackingQueue::JobProgress final : public TrackingProgress
{
public:
    JobProgress(TrackingQueue& queue, int row, Clock::time_point start)
        : m_Queue(queue), m_Row(row), m_Start(start)
    {
    }
    void Start(int total) override { m_Total = total; }
    // Cancel is looked at last, so a cancelled job still reports the point under way. Update locks
    // the queue's mutex, so the caller must not hold it.
    bool Step() override
    {
        ++m_Count;
        m_Queue.Update(m_Row, [this](QueuedJobRow& row) {
            row.progress = ProgressPercentText(m_Count, m_Total);
            row.elapsed = ElapsedSince(m_Start);
        });
        return !m_Queue.m_Cancel;
    }

private:
    TrackingQueue& m_Queue;
    int m_Row;
    Clock::time_point m_Start;
    int m_Total = 0;
    int m_Count = 0;
};

TrackingQueue::TrackingQueue(fs::path folder, RowChanged rowChanged, TrackingImageLoader loadImage)
    : m_Folder(std::move(folder)), m_RowChanged(std::move(rowChanged)), m_LoadImage(std::move(loadImage))
{
}

// The dispatcher returns only after joining its jobs, so once it is joined no thread uses the
// members any more. Listeners can still be called until then.
TrackingQueue::~TrackingQueue()
{
    Cancel();
    if (m_Dispatcher.joinable())
        m_Dispatcher.join();
}

void TrackingQueue::Scan()
{
    std::vector<QueuedJobRow> rows;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range, and so an empty
    // list.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Folder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        QueuedJobRow row;
        row.path = entry.path().string();
        const std::string fileName = entry.path().filename().string();
        // "Run7_Zero.set.trk" gives "Run7_Zero"; without a "." find returns npos and the whole
        // name stays.
        row.name = fileName.substr(0, fileName.find('.'));
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(),
              [](const QueuedJobRow& a, const QueuedJobRow& b) { return a.path < b.path; });
    // The folder was read without the lock, so a run may have begun meanwhile. Its jobs address
    // rows by index, so the new list is then dropped.
    std::lock_guard lock(m_Mutex);
    if (!m_Dispatching)
        m_Rows = std::move(rows);
}

void TrackingQueue::DeleteFiles(const std::vector<int>& rows)
{
    {
        // Held through the deletions so that no run can start on these rows, and released before
        // Scan, which locks the same non-recursive mutex.
        std::lock_guard lock(m_Mutex);
        if (m_Dispatching)
            return;
        for (int row : rows) {
            std::error_code error;
            if (row >= 0 && static_cast<size_t>(row) < m_Rows.size())
                fs::remove(m_Rows[row].path, error);
        }
    }
    Scan();
}

bool TrackingQueue::ProcessAll(int jobsAtOnce)
{
    std::vector<int> rows(Rows().size());
    std::iota(rows.begin(), rows.end(), 0);
    return Process(rows, jobsAtOnce);
}

bool TrackingQueue::Process(const std::vector<int>& rows, int jobsAtOnce)
{
    std::vector<int> queued;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Dispatching)
            return false;
        for (int row : rows) {
            if (row >= 0 && static_cast<size_t>(row) < m_Rows.size())
                queued.push_back(row);
        }
        // unique drops only equal neighbours, hence the sort: {2, 0, 2} becomes {0, 2}. A row left
        // in twice would get two jobs on one file.
        std::sort(queued.begin(), queued.end());
        queued.erase(std::unique(queued.begin(), queued.end()), queued.end());
        if (queued.empty())
            return false;
        for (int row : queued) {
            QueuedJobRow& r = m_Rows[row];
            r.state = QueuedJobRow::State::Queued;
            r.colour = QueuedJobRow::Colour::None;
            r.progress = "Queued";
            r.startTime.clear();
            r.elapsed.clear();
        }
        m_Pending = queued;
        // Cleared under the lock that also marks the run as begun: an old Cancel does not stop
        // this run, one that comes right after does.
        m_Cancel = false;
        m_Dispatching = true;
    }
    // The previous dispatcher has ended its work; only its thread is left to join.
    if (m_Dispatcher.joinable())
        m_Dispatcher.join();
    // Told before the dispatcher starts, so that listeners see Queued before Running.
    if (m_RowChanged) {
        for (int row : queued)
            m_RowChanged(row);
    }
    // With a limit of 0 the dispatcher would start nothing and wait for ever; a negative one would
    // become a huge size_t.
    m_Dispatcher = std::thread(&TrackingQueue::Dispatch, this, std::max(1, jobsAtOnce));
    return true;
}

void TrackingQueue::Cancel()
{
    std::lock_guard lock(m_Mutex);
    m_Cancel = true;
    m_Changed.notify_all();
}

bool TrackingQueue::Busy() const
{
    std::lock_guard lock(m_Mutex);
    return m_Dispatching;
}

bool TrackingQueue::WaitUntilIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_Mutex);
    return m_Changed.wait_for(lock, timeout, [this] { return !m_Dispatching; });
}

std::vector<QueuedJobRow> TrackingQueue::Rows() const
{
    std::lock_guard lock(m_Mutex);
    return m_Rows;
}

void TrackingQueue::Update(int row, const std::function<void(QueuedJobRow&)>& change)
{
    {
        // `change` runs under the lock, so it must not call methods of the queue that lock it
        // again.
        std::lock_guard lock(m_Mutex);
        change(m_Rows.at(row));
    }
    if (m_RowChanged)
        m_RowChanged(row);
}

void TrackingQueue::Dispatch(int jobsAtOnce)
{
    std::unique_lock lock(m_Mutex);
    // Joins the jobs that have filed themselves as finished.
    const auto joinFinished = [this, &lock] {
        std::vector<std::thread> finished = std::move(m_Finished);
        m_Finished.clear();
        // Joining without the lock lets the other jobs go on updating their rows.
        lock.unlock();
        for (std::thread& job : finished)
            job.join();
        lock.lock();
    };
    for (;;) {
        // With four rows and a limit of 2, rows 0 and 1 start at once and row 2 waits until one of
        // them has left m_Running.
        while (!m_Cancel && !m_Pending.empty() && m_Running.size() < static_cast<size_t>(jobsAtOnce)) {
            const int row = m_Pending.front();
            m_Pending.erase(m_Pending.begin());
            // The job files its own thread as finished, under this lock, after the emplace.
            m_Running.emplace(row, std::thread(&TrackingQueue::RunJob, this, row));
        }
        // A job can end while joinFinished has the lock released, so the loop may break with
        // threads still to join.
        if (m_Running.empty() && (m_Pending.empty() || m_Cancel))
            break;
        // Jobs are running: each files itself as finished when it ends.
        m_Changed.wait(lock, [this] { return !m_Finished.empty(); });
        joinFinished();
    }
    // With none running, every job that ran has filed itself: none is left unjoined.
    joinFinished();
    // Rows are left here only after a cancel. Their colour was already reset when they were
    // queued.
    const std::vector<int> notStarted = std::move(m_Pending);
    m_Pending.clear();
    for (int row : notStarted) {
        m_Rows[row].state = QueuedJobRow::State::Listed;
        m_Rows[row].progress.clear();
    }
    lock.unlock();
    if (m_RowChanged) {
        for (int row : notStarted)
            m_RowChanged(row);
    }
    lock.lock();
    // Cleared only after the rows put back have been reported, so Scan cannot replace the list
    // before that.
    m_Dispatching = false;
    m_Changed.notify_all();
    lock.unlock();
    // Runs on the dispatcher's own thread, perhaps after WaitUntilIdle has returned. Process joins
    // this thread, so it has to be called from another one.
    if (m_RowChanged)
        m_RowChanged(-1);
}

void TrackingQueue::RunJob(int row)
{
    const Clock::time_point start = Clock::now();
    std::string path;
    std::string name;
    {
        // Copied so that the long tracking below runs without the lock.
        std::lock_guard lock(m_Mutex);
        path = m_Rows[row].path;
        name = m_Rows[row].name;
    }
    Update(row, [](QueuedJobRow& r) {
        r.state = QueuedJobRow::State::Running;
        r.colour = QueuedJobRow::Colour::Green;
        r.startTime = LocalTimeText(std::time(nullptr));
        r.progress = ProgressPercentText(0, 0);
    });

    TrackingSet set;
    objectdata structure;
    set.structure = &structure;
    JobUi ui(name);
    int result = -1;
    if (TrackingSetFileRead(path, set)) {
        ResolveStoredImageNames(set);
        // The runner starts from the source image's result; a set copied into
        // the queue brings its points only in its file.
        const std::string sourceResult = TrackingResultPath(set, set.sourceImage);
        std::error_code error;
        if (!set.sourceImage.empty() && !fs::exists(sourceResult, error))
            structure.SaveToFile(sourceResult, &ui);
        JobProgress progress(*this, row, start);
        TrackingEnvironment env;
        env.ui = &ui;
        env.progress = &progress;
        env.loadImage = m_LoadImage;
        result = RunTrackingSet(false, set, env);
    } else {
        ui.MessageBox(set.message, "", orbisk::MB_OK);
    }

    // Tested before m_Cancel: a job that finished although a cancel came late still counts as
    // completed.
    if (result == 1) {
        Update(row, [](QueuedJobRow& r) { r.progress = "Exporting csv"; });
        ExportTrackingCoordinates(set);
        std::error_code error;
        // The file goes only after the export call. The error code keeps a failed deletion from
        // throwing, which would end the program from this thread.
        fs::remove(path, error);
        Update(row, [start](QueuedJobRow& r) {
            r.state = QueuedJobRow::State::Completed;
            r.colour = QueuedJobRow::Colour::Yellow;
            r.progress = "Completed";
            r.elapsed = ElapsedSince(start);
        });
    } else if (m_Cancel) {
        // Stopped on request: the row keeps its last progress, the file stays for another run.
        Update(row, [](QueuedJobRow& r) { r.state = QueuedJobRow::State::Cancelled; });
    } else {
        Update(row, [start](QueuedJobRow& r) {
            r.state = QueuedJobRow::State::Failed;
            r.colour = QueuedJobRow::Colour::Red;
            r.progress = "Failed";
            r.elapsed = ElapsedSince(start);
        });
    }

    std::lock_guard lock(m_Mutex);
    auto self = m_Running.find(row);
    // A thread cannot join itself, so it hands its handle to the dispatcher; erasing the map entry
    // frees the slot for the next row.
    m_Finished.push_back(std::move(self->second));
    m_Running.erase(self);
    m_Changed.notify_all();
}

} // namespace review
