/*
 * Runs the queue with real jobs on a recorded test written to a temporary folder, and checks row
 * states, files and log text. Each test passes its own image loader, which is where job threads
 * are held so that their timing is known. The row callback records what a listener sees while jobs
 * run. Both tests wait for the queue to become idle before they compare the final rows.
 */
#include "review/tracking_queue.h"

#include "review/object_data.h"
#include "review/recorded_test_fixture.h"

#include "images/image_loader.h"
#include "platform/message_log.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace review {
namespace {

namespace fs = std::filesystem;
using State = QueuedJobRow::State;
using Colour = QueuedJobRow::Colour;
// An upper limit for waits that normally end as soon as their condition holds, so a passing test
// does not take this long.
constexpr auto kGenerous = std::chrono::seconds(120);

class TrackingQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart; leftovers under the
        // same name are removed first.
        m_Root = fs::temp_directory_path() / ("tracking_queue_test_" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        m_Test = m_Root / "Run7";
        m_Images = testing::WriteRecordedTest(m_Test, "Run7", 3);
        m_Queue = m_Root / TrackingQueue::kFolderName;
        fs::create_directories(m_Queue);
        orbisk::MessageLog::SetConsole(&m_Log); // every search logs a line
    }
    void TearDown() override
    {
        // Detached first, since m_Log is destroyed with the fixture.
        orbisk::MessageLog::SetConsole(nullptr);
        fs::remove_all(m_Root);
    }

    void QueueSet(const std::string& name)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(testing::WriteQueuedSet(m_Queue, m_Test, m_Images, name));
    }

    fs::path m_Root, m_Test, m_Queue;
    std::vector<std::string> m_Images;
    std::ostringstream m_Log;
};

TEST_F(TrackingQueueTest, ThreeSetsOnTwoJobsCompleteAndABrokenOneFailsKeepingItsFile)
{
    for (const char* name : {"A", "B", "C"})
        QueueSet(name);
    // Too short for a readable set. Its name sorts after Run7_C, which makes it row 3.
    std::ofstream(m_Queue / "Run7_Zero.set.trk") << "##TrackingParams\n25 x 31 31 0 0\nName\n";

    // The first two jobs meet in the image loader: they run side by side.
    std::mutex mutex;
    std::condition_variable met;
    std::set<std::thread::id> arrived;
    bool together = false;
    const auto loader = [&](std::unique_ptr<orbisk::Image>& image, const std::string& path) {
        {
            std::unique_lock lock(mutex);
            // Only a thread's first load can wait, and only for the first two threads. Waiting
            // releases the mutex, so the second thread can come in and wake the first; later loads
            // pass straight through.
            if (arrived.insert(std::this_thread::get_id()).second && arrived.size() <= 2) {
                met.notify_all();
                if (met.wait_for(lock, kGenerous, [&] { return arrived.size() >= 2; }))
                    together = true;
            }
        }
        return orbisk::CImageLoader().LoadImage(image, path);
    };
    std::map<int, std::vector<State>> states; // each row's states, in order
    size_t mostRunning = 0;
    // The callback needs the queue before it is constructed, so it goes through this pointer,
    // which is set before Process can trigger a call.
    TrackingQueue* queue = nullptr;
    TrackingQueue q(
        m_Queue,
        [&](int row) {
            if (row < 0)
                return;
            // Taken before the test's mutex, so the queue's lock and this one are not held
            // together.
            const std::vector<QueuedJobRow> rows = queue->Rows();
            std::lock_guard lock(mutex);
            auto& seen = states[row];
            // Progress updates repeat the same state; only changes are kept, which leaves Queued,
            // Running, Completed for a good job.
            if (seen.empty() || seen.back() != rows[row].state)
                seen.push_back(rows[row].state);
            mostRunning = std::max<size_t>(
                mostRunning, std::count_if(rows.begin(), rows.end(),
                                           [](const QueuedJobRow& r) { return r.state == State::Running; }));
        },
        loader);
    queue = &q;
    q.Scan();
    ASSERT_EQ(q.Rows().size(), 4u);
    EXPECT_EQ(q.Rows()[0].name, "Run7_A");
    EXPECT_EQ(q.Rows()[3].name, "Run7_Zero"); // cut before the first "."

    ASSERT_TRUE(q.Process({0, 1, 2, 3}, 2));
    EXPECT_FALSE(q.Process({0}, 2)); // one run at a time
    ASSERT_TRUE(q.WaitUntilIdle(kGenerous));

    // The one call that can still come is -1, which returns before touching `states`, so the
    // records are read without the mutex.
    const std::vector<QueuedJobRow> rows = q.Rows();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(states[row], (std::vector<State>{State::Queued, State::Running, State::Completed}));
        EXPECT_EQ(rows[row].colour, Colour::Yellow);
        EXPECT_EQ(rows[row].progress, "Completed");
        EXPECT_EQ(rows[row].elapsed.size(), 8u);
        EXPECT_FALSE(rows[row].startTime.empty());
        EXPECT_FALSE(fs::exists(rows[row].path));
    }
    EXPECT_TRUE(together);
    // Four rows were queued, so 2 shows both that the limit was reached and that it was not
    // passed.
    EXPECT_EQ(mostRunning, 2u);
    EXPECT_EQ(rows[3].state, State::Failed);
    EXPECT_EQ(rows[3].colour, Colour::Red);
    EXPECT_EQ(rows[3].progress, "Failed");
    EXPECT_TRUE(fs::exists(rows[3].path));
    // The prefix with the job's name comes from the queue's own message handler, which writes to
    // the log instead of asking.
    EXPECT_NE(m_Log.str().find("Tracking job Run7_Zero: Error: Cannot read file: "), std::string::npos);

    // The cut image names were found among the test's images, and the results went into its Tracking folder.
    objectdata last;
    ASSERT_TRUE(last.LoadFromFile((m_Test / "Tracking" / "B" / "Run7.000003.000.O").string()));
    ASSERT_EQ(last.m_Points.size(), 4u);
    EXPECT_NEAR(last.m_Points.at(1).m_X, 38.0, 0.5);
    EXPECT_TRUE(fs::exists(m_Test / "C_Coords.csv"));

    // The completed jobs deleted their files, so the broken set is the one left and becomes row 0.
    q.Scan();
    ASSERT_EQ(q.Rows().size(), 1u);
    // Scans again by itself, so the rows are empty without another call.
    q.DeleteFiles({0});
    EXPECT_TRUE(q.Rows().empty());
    EXPECT_TRUE(fs::is_empty(m_Queue));
}

// Holds the job before its first target image until the test lets it go.
struct Gate
{
    // Guards both flags: the loader sets `reached`, the test sets `open`.
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool open = false;
};

TEST_F(TrackingQueueTest, CancelStopsEveryJobWithinOnePointAndKeepsTheFiles)
{
    QueueSet("A");
    QueueSet("B");
    Gate gate;
    const std::string firstTarget = m_Images[1];
    const auto loader = [&](std::unique_ptr<orbisk::Image>& image, const std::string& path) {
        // Other images load without waiting. Once the gate is open, the wait for this one returns
        // at once too.
        if (fs::path(path).filename() == firstTarget) {
            std::unique_lock lock(gate.mutex);
            gate.reached = true;
            gate.changed.notify_all();
            gate.changed.wait_for(lock, kGenerous, [&] { return gate.open; });
        }
        return orbisk::CImageLoader().LoadImage(image, path);
    };
    std::mutex mutex;
    std::vector<std::string> progressAfterCancel;
    bool cancelled = false;
    TrackingQueue* queue = nullptr;
    TrackingQueue q(
        m_Queue,
        [&](int row) {
            if (row < 0)
                return;
            const QueuedJobRow r = queue->Rows()[row];
            std::lock_guard lock(mutex);
            // Takes only texts of a row still Running; the later change to Cancelled is not
            // counted as progress.
            if (cancelled && r.state == State::Running)
                progressAfterCancel.push_back(r.progress);
        },
        loader);
    queue = &q;
    q.Scan();
    // One job at a time, so row 1 is still pending when the cancel comes.
    ASSERT_TRUE(q.Process({0, 1}, 1));
    {
        std::unique_lock lock(gate.mutex);
        ASSERT_TRUE(gate.changed.wait_for(lock, kGenerous, [&] { return gate.reached; }));
    }
    {
        std::lock_guard lock(mutex);
        // Set before Cancel, while the job is held in the loader, so no step after the cancel can
        // be missed.
        cancelled = true;
    }
    q.Cancel();
    {
        std::lock_guard lock(gate.mutex);
        // Opened only after Cancel, so the job meets the flag at its first step.
        gate.open = true;
        gate.changed.notify_all();
    }
    ASSERT_TRUE(q.WaitUntilIdle(kGenerous));

    const std::vector<QueuedJobRow> rows = q.Rows();
    EXPECT_EQ(rows[0].state, State::Cancelled);
    EXPECT_EQ(rows[0].colour, Colour::Green);
    // Step reports its point before it returns false, so one text may still arrive.
    EXPECT_LE(progressAfterCancel.size(), 1u); // the point under way, no more
    EXPECT_FALSE(fs::exists(m_Test / "Tracking" / "A" / "Run7.000002.000.O"));
    EXPECT_EQ(rows[1].state, State::Listed); // never started
    EXPECT_TRUE(rows[1].progress.empty());
    EXPECT_TRUE(fs::exists(rows[0].path));
    EXPECT_TRUE(fs::exists(rows[1].path));
    EXPECT_FALSE(q.Busy());
}

} // namespace
} // namespace review
