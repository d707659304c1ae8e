/*
 * Runs whole exports of three images against a fake view and a headless UI service, then checks
 * what is left in the scratch folder, the messages and whether the parent window is enabled again.
 * The tests create the run with `new` and never delete it, since it deletes itself after
 * `finished`. Its pointer may therefore be stale once RunToEnd returns.
 */
#include "quenmark/images/video_export_run.h"

#include "controls/progress_wnd.h"
#include "images/test_media_codecs.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/fake_video_frame_view.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class VideoExportRunTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        m_Settings.m_OutputPath = (m_Folder / "Movie1.mp4").string();
        m_Settings.m_ImageNames = {"a", "b", "c"};
        m_Settings.m_ImageSource = static_cast<int>(VideoImageSource::Primary);
        m_Window.show();
    }

    // Runs the event loop until the run is over.
    bool RunToEnd(VideoExportRun* run)
    {
        // No event loop has run since the constructor, so the spy is in place before even a failed
        // start can emit `finished`.
        QSignalSpy finished(run, &VideoExportRun::finished);
        return finished.wait(30000);
    }

    VideoExportSettings m_Settings;
    test::FakeVideoFrameView m_View;
    orbisk::HeadlessUiService m_Ui;
    QWidget m_Window;
};

TEST_F(VideoExportRunTest, ExportsBehindAProgressWindowThatKeepsTheWindowsDisabled)
{
    auto* run = new VideoExportRun(m_Settings, m_View, m_Ui, &m_Window);
    ASSERT_TRUE(run->Progress());
    EXPECT_EQ(run->Progress()->windowTitle(), "Export Video");
    // The first turn is only queued here, so no image has been taken yet.
    EXPECT_EQ(run->Progress()->Text(), "0 of 3");
    EXPECT_FALSE(m_Window.isEnabled());
    ASSERT_TRUE(RunToEnd(run));
    EXPECT_TRUE(m_Window.isEnabled());
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(orbisk::ReadVideoFile(m_Settings.m_OutputPath).frames.size(), 3u);
    EXPECT_EQ(m_View.shown, "c");
}

TEST_F(VideoExportRunTest, CancelLeavesNoFile)
{
    auto* run = new VideoExportRun(m_Settings, m_View, m_Ui, &m_Window);
    m_View.onShow = [&] {
        // The click lands in mid-export with "c" still to come; `shown` staying at "b" proves that
        // the cancel stopped the images.
        if (m_View.shown == "b")
            QTest::mouseClick(run->Progress()->CancelButton(), Qt::LeftButton);
    };
    ASSERT_TRUE(RunToEnd(run));
    EXPECT_EQ(m_View.shown, "b");
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_TRUE(fs::is_empty(m_Folder));
    EXPECT_TRUE(m_Window.isEnabled());
}

TEST_F(VideoExportRunTest, AFileThatCannotBeMadeIsTold)
{
    // The folder "missing" does not exist, so the start fails inside the constructor.
    m_Settings.m_OutputPath = (m_Folder / "missing" / "Movie1.mp4").string();
    auto* run = new VideoExportRun(m_Settings, m_View, m_Ui, &m_Window);
    EXPECT_FALSE(run->Progress());
    ASSERT_TRUE(RunToEnd(run));
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // Searching from position 0 backwards matches only at the very start, which leaves the wording
    // after the path free.
    EXPECT_EQ(m_Ui.Questions()[0].text.rfind("Cannot create the video file " + m_Settings.m_OutputPath, 0),
              0u);
    EXPECT_TRUE(fs::is_empty(m_Folder));
    EXPECT_EQ(m_View.scrollBarCalls, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace quenmark
