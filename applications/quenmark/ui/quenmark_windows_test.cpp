#include "controls/busy_runner_window.h"
#include "controls/progress_wnd.h"
#include "platform/headless_ui_service.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/scripted_file_dialog.h"
#include "quenmark/ui/about_dialog.h"
#include "quenmark/ui/child_frame.h"
#include "quenmark/ui/data_tab.h"
#include "quenmark/ui/main_frame.h"
#include "quenmark/ui/quenmark_view.h"
#include "quenmark/ui/results_tab.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 30000;

// The program's real windows offscreen, installed in a root of their own with
// the simulated machine's hardware file beside the program; messages go to a
// recorder and the file dialog follows a script.
class QuenmarkWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousFolder = orbisk::ProgramFolder();
        root =
            fs::path(::testing::TempDir()) /
            ("quenmark_ui_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::copy_file(previousFolder / "Hardware.ini", root / "bin" / "Hardware.ini");
        orbisk::SetProgramFolder(root / "bin");
        frame.SetApp(&app);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    void TearDown() override
    {
        runner.JoinAll();
        frame.CloseAllWindows();
        frame.SetApp(nullptr);
        orbisk::SetProgramFolder(previousFolder);
        fs::remove_all(root);
    }

    // Opens a test through the command line and waits for its window (or a message).
    CChildFrame* OpenTest(const fs::path& path)
    {
        const size_t before = frame.Children().size();
        app.InitInstance({"quenmark", "--test", path.string()});
        if (!QTest::qWaitFor([&] { return frame.Children().size() > before || !ui.Questions().empty(); },
                             kWaitMs))
            return nullptr;
        QApplication::processEvents();
        return frame.Children().size() > before ? frame.Children().back() : nullptr;
    }

    fs::path previousFolder;
    fs::path root;
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    test::ScriptedFileDialog files;
    CMainFrame frame;
    controls::QtBusyRunner runner{&frame, QStringLiteral("Quenmark"),
                                  controls::QtBusyRunner::CancelAnswers::AtOnce};
    CQuenmarkApp app{profile, ui, frame, files, runner};
};

std::vector<std::string> Headings(const CGridCtrl& grid, int count)
{
    std::vector<std::string> headings;
    for (int col = 0; col < count && col < grid.GetColumnCount(); ++col)
        headings.push_back(grid.GetItemText(0, col));
    return headings;
}

// A folder recorded by orbisk-runtest (CTest fixture), opened as a person would
// with "--test", shown in its real windows.
TEST_F(QuenmarkWindowsTest, RecordedTestOpensInItsWindow)
{
    CChildFrame* child = OpenTest(fs::path(RECORDINGS_DIR) / "csv" / "Run1");
    ASSERT_NE(child, nullptr) << (ui.Questions().empty() ? "" : ui.Questions()[0].text);
    ASSERT_EQ(frame.Children().size(), 1u);
    CQuenmarkView* view = child->View();
    ASSERT_EQ(view->count(), 2);
    EXPECT_EQ(view->tabText(0), "Data");
    EXPECT_EQ(view->tabText(1), "Image");

    const CGridCtrl& grid = *view->Data()->Grid();
    ASSERT_EQ(grid.GetRowCount(), 22);
    EXPECT_EQ(Headings(grid, 9),
              (std::vector<std::string>{"Set", "Cycle", "Phase", "Repeat", "Time (S)", "X Displacement (µm)",
                                        "X Size (µm)", "X NominalStrain (%)", "X Force (mN)"}));
    int tenSeconds = -1;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetItemText(row, 4) == "10")
            tenSeconds = row;
    ASSERT_GT(tenSeconds, 0);
    EXPECT_EQ(grid.GetItemText(tenSeconds, 2), "Recover");
    EXPECT_EQ(grid.GetItemText(tenSeconds, 5), "500");
    EXPECT_EQ(grid.GetItemText(tenSeconds, 6), "5500");

    // The chart: X force against time, in red.
    CChartCtrlV2& chart = *view->Data()->Chart();
    const CChartLineSerieV2& series = *view->Data()->Series();
    ASSERT_EQ(series.GetPointsCount(), 21u);
    EXPECT_EQ(chart.GetBottomAxis()->GetMin(), 0);
    EXPECT_EQ(chart.GetBottomAxis()->GetMax(), 20);
    double low = INFINITY;
    double high = -INFINITY;
    double forceAt10 = 0;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        const double force = orbisk::LeadingDouble(grid.GetItemText(row, 8));
        low = std::min(low, force);
        high = std::max(high, force);
        if (row == tenSeconds)
            forceAt10 = force;
    }
    EXPECT_DOUBLE_EQ(chart.GetLeftAxis()->GetMin(), low);
    EXPECT_DOUBLE_EQ(chart.GetLeftAxis()->GetMax(), high);
    EXPECT_EQ(chart.GetLeftAxis()->GetLabel().text, "X Force (mN)");
    EXPECT_EQ(chart.GetBottomAxis()->GetLabel().text, "Time (S)");
    QApplication::processEvents();
    const QImage picture = chart.Picture().toImage();
    const int x = chart.GetBottomAxis()->ValueToScreen(10);
    const int y = chart.GetLeftAxis()->ValueToScreen(forceAt10);
    const QRgb pixel = picture.pixel(x, y);
    EXPECT_TRUE(qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60) << x << "," << y;

    const QString shot =
        QString::fromStdString((fs::path(::testing::TempDir()) / "quenmark_window.png").string());
    frame.grab().save(shot);
    std::printf("screenshot: %s\n", qPrintable(shot));
}

TEST_F(QuenmarkWindowsTest, OtherPlatformTestShowsItsTexts)
{
    CChildFrame* child = OpenTest(OTHER_PLATFORM_TEST);
    ASSERT_NE(child, nullptr) << (ui.Questions().empty() ? "" : ui.Questions()[0].text);
    const CGridCtrl& grid = *child->View()->Data()->Grid();
    EXPECT_EQ(grid.GetRowCount(), 6);
    const std::vector<std::string> headings = Headings(grid, grid.GetColumnCount());
    EXPECT_NE(std::find(headings.begin(), headings.end(), "Temperature (°C)"), headings.end());
    EXPECT_EQ(child->windowTitle(), "Run1");
}

TEST_F(QuenmarkWindowsTest, WithoutTheHardwareFileNoWindow)
{
    fs::remove(root / "bin" / "Hardware.ini");
    EXPECT_EQ(OpenTest(OTHER_PLATFORM_TEST), nullptr);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be "
                                      "located in the same\nDirectory as this Brascot executable\n");
    QTest::qWait(50);
    EXPECT_TRUE(frame.Children().empty());
    EXPECT_TRUE(app.Documents().empty());
}

TEST_F(QuenmarkWindowsTest, MenusRecentFilesAndAbout)
{
    EXPECT_EQ(frame.ShownMenuId(), 128);
    files.answers.push_back(std::nullopt);
    app.InitInstance({"quenmark", "-open"});
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].folder, root / "Data");

    ASSERT_NE(OpenTest(OTHER_PLATFORM_TEST), nullptr);
    ASSERT_NE(OpenTest(OTHER_PLATFORM_TEST), nullptr);
    ASSERT_EQ(frame.Children().size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 130; }, kWaitMs));
    for (int disabled : {ID_SAVE_ANALYSIS_TEMPLATE, ID_LOAD_ANALYSIS_TEMPLATE, ID_TEST_RENAMER}) {
        ASSERT_NE(frame.Action(disabled), nullptr) << disabled;
        EXPECT_FALSE(frame.Action(disabled)->isEnabled()) << disabled;
    }
    // The recent entry brings the first window of the test to the front.
    QAction* recent = frame.Action(ID_FILE_MRU_FIRST);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->text().endsWith("Run1.tst"));
    recent->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.Children().size(), 2u);
    EXPECT_EQ(frame.ActiveChild(), frame.Children().front());

    frame.Action(ID_APP_ABOUT)->trigger();
    CAboutDlg* about = frame.findChild<CAboutDlg*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->VersionLabel()->text(), "Software Version 2.53");
    about->accept();

    frame.CloseAllWindows();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 128; }, kWaitMs));
    EXPECT_TRUE(app.Documents().empty());
}

TEST_F(QuenmarkWindowsTest, ResultsTabIsAddedOnceAndReplaced)
{
    CChildFrame* child = OpenTest(OTHER_PLATFORM_TEST);
    ASSERT_NE(child, nullptr);
    CQuenmarkView* view = child->View();
    view->AddResultsTab({TestResult{"Linear Elastic", 0, {"Fit1"}}}, true);
    view->AddResultsTab({TestResult{"Linear Elastic", 1, {"Fit2", "Fit3"}}}, false);
    ASSERT_EQ(view->count(), 3);
    EXPECT_EQ(view->tabText(2), "Results");
    EXPECT_EQ(view->currentIndex(), 2);
    auto* results = static_cast<ResultsTab*>(view->widget(2));
    ASSERT_EQ(results->List()->count(), 1);
    EXPECT_EQ(results->List()->item(0)->text(), "Linear Elastic, axis 2: Fit2, Fit3");
    EXPECT_TRUE(view->m_FromResults);
    view->setCurrentIndex(0);
    EXPECT_FALSE(view->m_FromResults);
}

} // namespace
} // namespace quenmark
