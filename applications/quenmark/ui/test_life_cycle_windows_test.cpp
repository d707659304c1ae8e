// The life of a test in the analysis program as main.cpp builds it, offscreen:
// a recorded test opened from the command line, its tabs switched, every tool
// window open, the test closed while a tracking run, a movie export and a
// playback go on, another test opened, then Exit; and opens that overlap: two
// tests named together on the command line, a test opened right after another
// one's open was cancelled, and a cancelled open that tells nothing.
#include "controls/progress_wnd.h"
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
#include "quenmark/ui/progress_window_test_support.h"
#include "quenmark/ui/quenmark_program.h"
#include "quenmark/ui/quenmark_view.h"
#include "review/ui/tracking_dlg.h"
#include "window_checks/window_tour.h"

#include "testing/test_paths.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;
using test::ShownProgressWindow;

// A file of a test that its reader waits on until the test lets it go, as a
// slow share would keep it: a named pipe in its place that gives the file's
// bytes once let go, then the file itself again (if there was one) for any
// later reader.
class HeldFile
{
public:
    explicit HeldFile(fs::path path) : m_Path(std::move(path))
    {
        std::ifstream in(m_Path, std::ios::binary);
        m_Existed = in.is_open();
        m_Bytes.assign(std::istreambuf_iterator<char>(in), {});
        in.close();
        fs::remove(m_Path);
        m_Made = ::mkfifo(m_Path.c_str(), 0600) == 0;
    }
    ~HeldFile()
    {
        Release();
        if (m_Pipe >= 0)
            ::close(m_Pipe);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Made() const { return m_Made; }
    // Waits until a reader waits on the file; false when none came.
    bool WaitForReader()
    {
        if (m_Pipe >= 0)
            return true;
        // Opening for writing without waiting succeeds once a reader has the pipe open.
        return m_Made && QTest::qWaitFor(
                             [&] {
                                 m_Pipe = ::open(m_Path.c_str(), O_WRONLY | O_NONBLOCK);
                                 return m_Pipe >= 0;
                             },
                             window_checks::kLongestWaitMs);
    }
    // Gives the waiting reader the bytes; false when no reader came.
    bool Release()
    {
        if (!m_Made || m_Released)
            return m_Released;
        if (!WaitForReader())
            return false;
        ::fcntl(m_Pipe, F_SETFL, ::fcntl(m_Pipe, F_GETFL) & ~O_NONBLOCK);
        const bool written =
            ::write(m_Pipe, m_Bytes.data(), m_Bytes.size()) == static_cast<ssize_t>(m_Bytes.size());
        ::close(m_Pipe);
        m_Pipe = -1;
        fs::remove(m_Path);
        if (m_Existed)
            std::ofstream(m_Path, std::ios::binary)
                .write(m_Bytes.data(), static_cast<std::streamsize>(m_Bytes.size()));
        m_Released = true;
        return written;
    }

private:
    fs::path m_Path;
    std::string m_Bytes;
    bool m_Existed = false;
    bool m_Made = false;
    bool m_Released = false;
    int m_Pipe = -1;
};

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

    // A tracking set of a hundred points from the first image through up to
    // twenty others: as many as the recording's camera caught.
    review::CTrackingDlg* editor = Frame().GetTrackingDlg();
    ASSERT_NE(editor, nullptr);
    const auto editorButton = [editor](const char* name) { return editor->findChild<QPushButton*>(name); };
    image.SelectImageInTree(0);
    editorButton("setSource")->click();
    image.SelectImageInTree(1);
    editorButton("setTargets")->click();
    auto* movie = qobject_cast<VideoExportDlg*>(Frame().Tools().Window(ToolSlot::VideoExport));
    ASSERT_NE(movie, nullptr);
    const int images = static_cast<int>(std::min<size_t>(20, document.Test().GetImages().size()));
    ASSERT_GE(images, 3);
    for (int i = 2; i < images; ++i) {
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

// Two tests named together on the command line open together, each behind a
// progress window of its own. The one read first gets its window, and the
// program takes no input while the other is still read (held here as a slow
// share would hold it): nothing can start on, or open again, a test whose
// open goes on. Once that one is open too, the program takes input again.
TEST_F(QuenmarkLifeCycleTest, RecordedTestsNamedTogetherKeepTheProgramFromInputUntilBothAreOpen)
{
    HeldFile slow(m_Folder / "xls" / "Run1" / "Logs" / "Run1_PhaseTiming.csv");
    ASSERT_TRUE(slow.Made());
    m_Program->Start({"quenmark", "--test", (m_Folder / "csv" / "Run1").string(), "--test",
                      (m_Folder / "xls" / "Run1").string()});
    CChildFrame* first = WaitForTestWindow();
    ASSERT_NE(first, nullptr) << (m_Ui.Questions().empty() ? "" : m_Ui.Questions()[0].text);
    EXPECT_EQ(first->Document().GetPathName().parent_path(), fs::canonical(m_Folder / "csv" / "Run1"));
    QApplication::processEvents();
    const controls::CProgressWnd* opening = ShownProgressWindow();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->Text(), "Opening Run1");
    EXPECT_TRUE(opening->CancelButton()->isEnabled());
    EXPECT_FALSE(Frame().isEnabled());

    ASSERT_TRUE(slow.Release());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Frame().Children().size() == 2; }, window_checks::kLongestWaitMs));
    EXPECT_EQ(Frame().Children().back()->Document().GetPathName().parent_path(),
              fs::canonical(m_Folder / "xls" / "Run1"));
    EXPECT_TRUE(Frame().isEnabled());
    EXPECT_EQ(ShownProgressWindow(), nullptr);
}

// A person cancels a slow open, has control back at once and opens another
// test while the cancelled read still goes on. The cancelled test never gets a
// window, even when its read ends during the other open, and that end gives
// the program no input back while the other open goes on.
TEST_F(QuenmarkLifeCycleTest, RecordedTestOpenedRightAfterACancelledOneIsTheOnlyOneShown)
{
    const fs::path cancelledTest = m_Folder / "xls" / "Run1";
    const fs::path nextTest = m_Folder / "csv" / "Run1";
    HeldFile cancelledRead(cancelledTest / "Logs" / "Run1_PhaseTiming.csv");
    HeldFile nextRead(nextTest / "Logs" / "Run1_PhaseTiming.csv");
    ASSERT_TRUE(cancelledRead.Made() && nextRead.Made());
    m_Program->Start({"quenmark", "--test", cancelledTest.string()});
    QPointer<controls::CProgressWnd> cancelled = ShownProgressWindow();
    ASSERT_NE(cancelled, nullptr);
    EXPECT_FALSE(Frame().isEnabled());
    QTest::mouseClick(cancelled->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isEnabled(); }, window_checks::kLongestWaitMs));

    m_Files.answers.push_back(nextTest / "Run1.tst");
    Frame().Action(ID_FILE_OPEN)->trigger();
    const controls::CProgressWnd* opening = ShownProgressWindow();
    ASSERT_NE(opening, nullptr);
    EXPECT_NE(opening, cancelled);
    EXPECT_FALSE(Frame().isEnabled());

    // The cancelled read ends while the other is still read.
    ASSERT_TRUE(cancelledRead.Release());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.isNull(); }, window_checks::kLongestWaitMs));
    EXPECT_TRUE(Frame().Children().empty());
    EXPECT_FALSE(Frame().isEnabled());

    ASSERT_TRUE(nextRead.Release());
    CChildFrame* child = WaitForTestWindow();
    ASSERT_NE(child, nullptr) << (m_Ui.Questions().empty() ? "" : m_Ui.Questions()[0].text);
    EXPECT_EQ(child->Document().GetPathName().parent_path(), fs::canonical(nextTest));
    QApplication::processEvents();
    EXPECT_EQ(Frame().Children().size(), 1u);
    EXPECT_TRUE(Frame().isEnabled());
    EXPECT_TRUE(m_Ui.Questions().empty()) << m_Ui.Questions()[0].text;
}

// A person who cancels a slow open has left that test: what its read finds
// wrong with it (here, images its capture log lists are gone) is never told,
// whether the read found it before the Cancel or only after. Opened again and
// not cancelled, the test tells it as ever.
TEST_F(QuenmarkLifeCycleTest, RecordedTestWhoseOpenWasCancelledTellsNothingOfIt)
{
    struct Case
    {
        const char* found;
        fs::path test;
        fs::path heldFile; // in the test's folder: the read waits on it
    };
    const Case cases[] = {
        {"after the Cancel", m_Folder / "xls" / "Run1", fs::path("Logs") / "Run1_PhaseTiming.csv"},
        {"before the Cancel", m_Folder / "csv" / "Run1", fs::path("Analysis") / "preferences.lay"},
    };
    m_Program->Start({"quenmark"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        const size_t toldBefore = m_Ui.Questions().size();
        fs::remove_all(c.test / "Images");
        fs::create_directories(c.test / "Images");
        fs::create_directories(c.test / "Analysis");
        HeldFile held(c.test / c.heldFile);
        ASSERT_TRUE(held.Made());
        m_Files.answers.push_back(c.test / "Run1.tst");
        Frame().Action(ID_FILE_OPEN)->trigger();
        QPointer<controls::CProgressWnd> opening = ShownProgressWindow();
        ASSERT_NE(opening, nullptr);
        ASSERT_TRUE(held.WaitForReader());
        QTest::mouseClick(opening->CancelButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isEnabled(); }, window_checks::kLongestWaitMs));

        ASSERT_TRUE(held.Release());
        ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isNull(); }, window_checks::kLongestWaitMs));
        QApplication::processEvents();
        EXPECT_TRUE(Frame().Children().empty());
        EXPECT_EQ(m_Ui.Questions().size(), toldBefore) << m_Ui.Questions().back().text;
    }

    const size_t toldBefore = m_Ui.Questions().size();
    m_Files.answers.push_back(cases[1].test / "Run1.tst");
    Frame().Action(ID_FILE_OPEN)->trigger();
    ASSERT_NE(WaitForTestWindow(), nullptr);
    QApplication::processEvents();
    const std::vector<orbisk::MessageBoxRequest> told = m_Ui.Questions();
    ASSERT_EQ(told.size(), toldBefore + 1);
    EXPECT_TRUE(
        told.back().text.starts_with("The test opened, but some of its files are not as they were written:"))
        << told.back().text;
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
