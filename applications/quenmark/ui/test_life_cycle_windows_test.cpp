// The life of a test in the analysis program as main.cpp builds it, offscreen:
// a recorded test opened from the command line, its tabs switched, every tool
// window open, the test closed while a tracking run, a movie export and a
// playback go on, another test opened, then Exit.
#include "images/test_scratch_folder.h"
#include "orbisk-qt/quit_signals.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/scripted_file_dialog.h"
#include "quenmark/core/tool_slot.h"
#include "quenmark/data/data_view.h"
#include "quenmark/images/feature_tracking_tab.h"
#include "quenmark/images/image_view.h"
#include "quenmark/images/tracking_tab_ctrl.h"
#include "quenmark/images/video_export_dlg.h"
#include "quenmark/ui/child_frame.h"
#include "quenmark/ui/main_frame.h"
#include "quenmark/ui/quenmark_program.h"
#include "quenmark/ui/quenmark_view.h"
#include "review/ui/tracking_dlg.h"
#include "window_checks/window_tour.h"

#include "testing/test_paths.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class QuenmarkLifeCycleTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        m_BuildFolder = orbisk::ProgramFolder();
        fs::create_directories(m_Folder / "bin");
        fs::copy_file(m_BuildFolder / "Hardware.ini", m_Folder / "bin" / "Hardware.ini");
        orbisk::SetProgramFolder(m_Folder / "bin");
        // Copies of the recordings: tracking sets and exports go into them.
        for (const char* format : {"csv", "xls"}) {
            fs::create_directories(m_Folder / format);
            fs::copy(orbisk::test::RecordingsDir() / format / "Run1", m_Folder / format / "Run1",
                     fs::copy_options::recursive);
        }
        m_Program.emplace(m_Profile, &m_Ui, &m_Files);
    }
    void TearDown() override
    {
        // The program ends before its tests' folders go.
        m_Program.reset();
        orbisk::SetProgramFolder(m_BuildFolder);
        orbisk::ScratchFolder::TearDown();
    }

    CMainFrame& Frame() { return m_Program->Frame(); }

    // The test window once its test has opened; null when none came.
    CChildFrame* WaitForTestWindow()
    {
        if (!QTest::qWaitFor([&] { return Frame().Children().size() == 1; }, window_checks::kLongestWaitMs))
            return nullptr;
        return Frame().Children().front();
    }

    fs::path m_BuildFolder;
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedFileDialog m_Files;
    std::optional<QuenmarkProgram> m_Program;
};

TEST_F(QuenmarkLifeCycleTest, RecordedTestClosesWhileItTracksExportsAndPlaysThenAnotherOpensAndExitEnds)
{
    const fs::path first = m_Folder / "csv" / "Run1";
    m_Program->Start({"quenmark", "--test", first.string()});
    CChildFrame* child = WaitForTestWindow();
    ASSERT_NE(child, nullptr) << (m_Ui.Questions().empty() ? "" : m_Ui.Questions()[0].text);
    CQuenmarkDoc& document = child->Document();
    CQuenmarkView& tabs = *child->View();
    CImageView& image = *tabs.Image();

    // The tabs, each shown once.
    tabs.setCurrentWidget(&image);
    tabs.setCurrentWidget(tabs.Data());
    tabs.setCurrentWidget(&image);

    // Every tool window of the test.
    tabs.Data()->Button(QStringLiteral("Add Curve Fit"))->click();
    Frame().ShowMaterialModellingSheet();
    image.FeaturePage().Button(QStringLiteral("Create"))->click();
    Frame().ShowExportPointsDlg(document);
    image.FeaturePage().Button(QStringLiteral("displaySettings"))->click();
    document.SetReferenceImage(0);
    image.FeaturePage().Button(QStringLiteral("strainSettings"))->click();
    // The edge export over edges of its own: measuring them needs a marked line.
    EdgeTracker edges;
    Frame().ShowEdgeTrackingExportDlg(document, edges);
    image.Button(QStringLiteral("Export Movie"))->click();
    for (ToolSlot slot : kToolSlots)
        ASSERT_TRUE(Frame().Tools().IsOpen(slot)) << static_cast<int>(slot);

    // A tracking set of a hundred points from the first image through the others.
    review::CTrackingDlg* editor = Frame().GetTrackingDlg();
    ASSERT_NE(editor, nullptr);
    const auto editorButton = [editor](const char* name) { return editor->findChild<QPushButton*>(name); };
    image.SelectImageInTree(0);
    editorButton("setSource")->click();
    image.SelectImageInTree(1);
    editorButton("setTargets")->click();
    auto* movie = qobject_cast<VideoExportDlg*>(Frame().Tools().Window(ToolSlot::VideoExport));
    ASSERT_NE(movie, nullptr);
    for (int i = 2; i < 20; ++i) {
        image.SelectImageInTree(i);
        editorButton("addTargets")->click();
        movie->AddButton()->click();
    }
    document.GetStructure().BuildGrid(9, 9, 240, 180, 1040, 780);
    editor->findChild<QLineEdit*>("name")->setText(QStringLiteral("LifeCycle"));

    // The playback, the tracking run, the movie: the last two keep the
    // program's windows disabled, so the movie starts as its OK would and the
    // playback, which a movie stops, goes on as its Play would.
    image.Button(QStringLiteral("Play"))->click();
    ASSERT_TRUE(image.Playback().IsPlaying());
    editorButton("trackAll")->click();
    ASSERT_TRUE(m_Program->Runner().IsBusy());
    movie->accept();
    ASSERT_NE(image.RunningVideoExport(), nullptr);
    image.Playback().Play();

    // The test closes with all three going; its tools close with it.
    child->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Children().empty(); }, window_checks::kLongestWaitMs));
    for (ToolSlot slot : kToolSlots)
        EXPECT_EQ(Frame().Tools().IsOpen(slot), slot == ToolSlot::AddCurveFit) << static_cast<int>(slot);
    // The movie that did not end left no file.
    EXPECT_FALSE(fs::exists(first / "Movie1.mp4"));

    // Another test opens meanwhile.
    m_Program->App().OpenTestFile(m_Folder / "xls" / "Run1" / "Run1.tst");
    ASSERT_NE(WaitForTestWindow(), nullptr);

    // Exit from the menu, the event loop running.
    QTimer::singleShot(0, Frame().Action(ID_APP_EXIT), &QAction::trigger);
    EXPECT_EQ(m_Program->Run(), 0);
    m_Program.reset();
    EXPECT_FALSE(fs::exists(first / "Movie1.mp4"));
}

TEST_F(QuenmarkLifeCycleTest, RecordedTestOpenInADialogEndsOnASignal)
{
    m_Program->Start({"quenmark", "--test", (m_Folder / "csv" / "Run1").string()});
    ASSERT_NE(WaitForTestWindow(), nullptr);
    // A modal dialog's loop is where a signal at logout finds the program:
    // the second call comes inside the first one's dialog.
    QTimer::singleShot(0, &Frame(), [this] { Frame().Action(ID_APP_ABOUT)->trigger(); });
    QTimer::singleShot(0, &Frame(), [] { std::raise(SIGTERM); });
    EXPECT_EQ(m_Program->Run(), 0);
}

} // namespace
} // namespace quenmark
