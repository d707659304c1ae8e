// A signal (a terminal closed, a logout) while the review of a stored test
// makes a movie: the program ends within two seconds, as it promises, and
// the movie it was making is let go, nothing of it left in the test folder.
// Through the program's real windows, offscreen.
#include "brascot/core/brascot_app.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/recorded_test_dialogs.h"
#include "brascot/ui/review_views.h"
#include "brascot/ui/started_app_fixture.h"
#include "controls/simple_tree_ctrl.h"
#include "images/test_scratch_folder.h"
#include "review/ui/avi_creator2.h"
#include "review/ui/create_avi_dlg.h"
#include "review/ui/export_dialog_parts.h"
#include "review/ui/tree_image_view.h"

#include "testing/test_paths.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// Enough frames that the movie is still being made when the signal comes,
// on any computer: it takes several seconds to make.
constexpr int kFrames = 1000;

class RecordedReviewSignalUiTest : public orbisk::ScratchFolder
{
protected:
    // The recorded test, one of its images standing for kFrames images 2 ms
    // apart, all within the run's phases. Which frames the recording's camera
    // caught depends on how busy the computer was, so any one will do.
    fs::path CopyRecordedTestWithManyImages()
    {
        fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", m_Folder / "Run1",
                 fs::copy_options::recursive);
        const fs::path images = m_Folder / "Run1" / "Images";
        const fs::path recorded = m_Folder / "Recorded.tif";
        const std::vector<fs::path> copied(fs::directory_iterator(images), fs::directory_iterator{});
        for (const fs::path& image : copied) {
            if (!fs::exists(recorded) && image.extension() == ".tif")
                fs::rename(image, recorded);
            else
                fs::remove(image);
        }
        if (!fs::exists(recorded))
            throw std::runtime_error("the recorded test holds no image");
        for (int frame = 0; frame < kFrames; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, "Run1.%06d.%03d.tif", frame / 500, frame % 500 * 2);
            fs::create_hard_link(recorded, images / name);
        }
        return m_Folder / "Run1" / "Run1.tst";
    }
};

TEST_F(RecordedReviewSignalUiTest, ASignalWhileAMovieIsMadeLetsItGoAndEndsWithinTwoSeconds)
{
    const fs::path test = CopyRecordedTestWithManyImages();
    StartedBrascot brascot;
    CMainFrame* frame = brascot.Start();
    ASSERT_NE(frame, nullptr);
    RecordedTestDialogs dialogs(test);
    brascot.app.m_Dialogs = &dialogs;
    brascot.app.m_ReviewOpenings->OpenForImageReview(test);
    auto* browser = frame->findChild<CReviewBrowserView*>();
    ASSERT_NE(browser, nullptr);

    // Every image chosen in the browser, then the movie of them.
    std::vector<int> everyImage(kFrames);
    std::iota(everyImage.begin(), everyImage.end(), 0);
    browser->Browser()->Tree()->Model().SelectImagesByIndex(everyImage);
    frame->RunCommand(ID_EXPORT_MOVIE);
    auto* movieDialog = qobject_cast<review::CCreateAVIDlg*>(frame->Tools().Window(Tool::Movie));
    ASSERT_NE(movieDialog, nullptr);
    ASSERT_EQ(movieDialog->Images()->Names().size(), static_cast<size_t>(kFrames));
    const fs::path movie = movieDialog->Output()->Path();
    const fs::path partial = review::PartialMoviePath(movie);
    movieDialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(partial); }, 30000));
    ASSERT_FALSE(fs::exists(movie));

    const auto signalled = std::chrono::steady_clock::now();
    std::raise(SIGTERM);
    EXPECT_EQ(brascot.program.Run(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    EXPECT_FALSE(fs::exists(movie));
    EXPECT_FALSE(fs::exists(partial));
    brascot.app.m_Dialogs = nullptr;
}

} // namespace
} // namespace brascot
