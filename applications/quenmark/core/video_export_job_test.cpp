/*
 * Runs whole exports against a fake view and reads the resulting video files back. The fixture
 * stands in for the event loop: Drive calls Step until Done and sleeps on a condition variable
 * whenever a turn asks to wait. The job's callback, which arrives on the encoder's thread, raises
 * a counter under the fixture's mutex and wakes the sleeper. The tests cover a complete export, a
 * missing image, a cancelled export and two ways to fail.
 */
#include "quenmark/core/video_export_job.h"

#include "quenmark/core/fake_video_frame_view.h"

#include "images/test_media_codecs.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class VideoExportJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        m_Folder = fs::path(::testing::TempDir()) /
                   ("quenmark_video_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                    std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_Settings.m_OutputPath = (m_Folder / "Movie1.mp4").string();
        m_Settings.m_ImageNames = {"a", "b", "c"};
        m_Settings.m_ImageSource = static_cast<int>(VideoImageSource::Both);
        m_Settings.m_Scale = 0.5;
        m_Settings.m_ShowGraph = true;
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    // Runs the turns as the event loop would, waiting for the encoder where asked.
    void Drive(VideoExportJob& job)
    {
        for (;;) {
            // The counter is read before the turn. A change that arrives between Step and the wait
            // below then already differs from the value seen, so the wait returns at once instead
            // of missing it.
            const int seen = Changes();
            const VideoExportJob::Turn turn = job.Step();
            if (turn == VideoExportJob::Turn::Done)
                return;
            if (turn == VideoExportJob::Turn::Wait) {
                std::unique_lock lock(m_Mutex);
                m_Changed.wait(lock, [&] { return m_Changes != seen; });
            }
        }
    }
    std::function<void()> Changed()
    {
        return [this] {
            const std::lock_guard lock(m_Mutex);
            ++m_Changes;
            m_Changed.notify_all();
        };
    }
    int Changes()
    {
        const std::lock_guard lock(m_Mutex);
        return m_Changes;
    }
    // False when the encoder has not told `count` changes within a generous bound.
    bool WaitForChanges(int count)
    {
        std::unique_lock lock(m_Mutex);
        // The time limit turns an encoder that stays silent into a failed expectation rather than
        // a test that hangs.
        return m_Changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_Changes >= count; });
    }

    fs::path m_Folder;
    VideoExportSettings m_Settings;
    test::FakeVideoFrameView m_View;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Changes = 0;
};

TEST_F(VideoExportJobTest, WritesOneFramePerListedImage)
{
    VideoExportJob job(m_Settings, m_View, Changed());
    ASSERT_TRUE(job.Start());
    EXPECT_EQ(m_View.scrollBarCalls, std::vector<bool>{false});
    Drive(job);
    EXPECT_TRUE(job.Messages().empty()) << job.Messages().front();
    EXPECT_EQ(job.Taken(), 3);
    EXPECT_EQ(m_View.shown, "c");
    // Hidden once by Start and shown once at the end; a second restore would add another entry.
    EXPECT_EQ(m_View.scrollBarCalls, (std::vector<bool>{false, true}));

    const orbisk::VideoFileFrames video = orbisk::ReadVideoFile(m_Settings.m_OutputPath);
    const std::vector<cv::Mat>& frames = video.frames;
    ASSERT_EQ(frames.size(), 3u);
    // The frame rate is the default of the settings, which the fixture leaves alone.
    EXPECT_DOUBLE_EQ(video.framesPerSecond, 10.0);
    // (64 + 32) / 2 + 20 by the graph's 30
    EXPECT_EQ(frames[0].size(), cv::Size(68, 30));
    for (size_t i = 0; i < frames.size(); ++i) {
        const double level = m_View.levels.at(m_Settings.m_ImageNames[i]);
        // At half scale the primary window fills columns 0 to 31, the auxiliary one 32 to 47 and
        // the graph 48 to 67. The sampled areas keep 4 or more columns away from those borders,
        // and the tolerance of 8 allows for lossy compression.
        EXPECT_NEAR(cv::mean(frames[i](cv::Rect(4, 4, 24, 18)))[0], level, 8.0) << i;
        EXPECT_NEAR(cv::mean(frames[i](cv::Rect(36, 4, 8, 12)))[0], level / 2, 8.0) << i;
        EXPECT_NEAR(cv::mean(frames[i](cv::Rect(52, 4, 12, 22)))[0], 255.0, 8.0) << i;
    }
}

TEST_F(VideoExportJobTest, AnImageThatIsNotFoundIsLeftOutAndNamed)
{
    m_Settings.m_ImageNames = {"a", "gone", "c"};
    m_Settings.m_ShowGraph = false;
    m_Settings.m_Colour = 0;
    VideoExportJob job(m_Settings, m_View, Changed());
    ASSERT_TRUE(job.Start());
    Drive(job);
    // The missing name is told first, then the count: 2 frames were offered and written, but 3
    // images were listed.
    ASSERT_EQ(job.Messages().size(), 2u);
    EXPECT_EQ(job.Messages()[0], "No image of these names was found; they are left out of the video:\ngone");
    EXPECT_EQ(job.Messages()[1], "2 of 3 frames were written to " + m_Settings.m_OutputPath + ".");
    EXPECT_EQ(orbisk::ReadVideoFile(m_Settings.m_OutputPath).frames.size(), 2u);
}

TEST_F(VideoExportJobTest, CancelLeavesNoFile)
{
    VideoExportJob job(m_Settings, m_View, Changed());
    // Cancelled while the last image is shown, once the first frame is written:
    // the file is not closed yet, however fast the encoder runs.
    m_View.onShow = [&] {
        if (m_View.shown != "c")
            return;
        // The frame of "a" has been offered by the time "c" is shown, so one change is certain to
        // come. The wait blocks inside Step, which is possible because the encoder works on its
        // own thread.
        EXPECT_TRUE(WaitForChanges(1));
        // Step still captures "c" after this returns, but the next turn sees the cancellation
        // before it would offer the frame.
        job.Cancel();
    };
    ASSERT_TRUE(job.Start());
    Drive(job);
    EXPECT_TRUE(job.Cancelled());
    EXPECT_TRUE(job.Messages().empty());
    // The folder is empty only if the partly written file was removed too, whatever name it had.
    EXPECT_TRUE(fs::is_empty(m_Folder));
    EXPECT_EQ(m_View.scrollBarCalls, (std::vector<bool>{false, true}));
}

TEST_F(VideoExportJobTest, FailuresAreToldWithThePath)
{
    m_Settings.m_OutputPath = (m_Folder / "missing" / "Movie1.mp4").string();
    VideoExportJob missingFolder(m_Settings, m_View, Changed());
    EXPECT_FALSE(missingFolder.Start());
    // A failed Start marks the job as ended, so Step returns Done without touching the encoder,
    // which does not exist.
    EXPECT_EQ(missingFolder.Step(), VideoExportJob::Turn::Done);
    ASSERT_EQ(missingFolder.Messages().size(), 1u);
    EXPECT_EQ(missingFolder.Messages()[0], "Cannot create the video file " + m_Settings.m_OutputPath +
                                               ": the folder " + (m_Folder / "missing").string() +
                                               " does not exist.");
    // Start hides the scroll bars before it tries the file, so its failure has to bring them back.
    EXPECT_EQ(m_View.scrollBarCalls, (std::vector<bool>{false, true}));

    m_Settings.m_OutputPath = (m_Folder / "Movie1.mp4").string();
    // The file opens but no frame reaches it. The first message names the missing image, and the
    // encoder's error takes the place of the "0 of 1" count.
    m_Settings.m_ImageNames = {"gone"};
    VideoExportJob nothingFound(m_Settings, m_View, Changed());
    ASSERT_TRUE(nothingFound.Start());
    Drive(nothingFound);
    ASSERT_EQ(nothingFound.Messages().size(), 2u);
    EXPECT_EQ(nothingFound.Messages()[1], "The video file " + m_Settings.m_OutputPath +
                                              " could not be written: there was no frame to write.");
    EXPECT_TRUE(fs::is_empty(m_Folder));
}

} // namespace
} // namespace quenmark
