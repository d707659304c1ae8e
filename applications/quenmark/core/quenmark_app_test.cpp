#include "quenmark/core/quenmark_app.h"

#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_view_core.h"
#include "quenmark/core/scripted_file_dialog.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

const std::string kNoHardware = "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be "
                                "located in the same\nDirectory as this Brascot executable\n";

// The windows as a recorder.
struct RecordingWindows final : QuenmarkWindows
{
    std::vector<CQuenmarkDoc*> created;
    std::vector<CQuenmarkDoc*> activated;
    std::vector<AboutText> abouts;
    int recentChanges = 0;
    std::atomic<int> beeps = 0; // from the worker that reads a test
    int dpi = 96;

    void CreateTestWindow(CQuenmarkDoc& document) override { created.push_back(&document); }
    void ActivateTestWindow(CQuenmarkDoc& document) override { activated.push_back(&document); }
    void ShowAbout(const AboutText& text) override { abouts.push_back(text); }
    void RecentFilesChanged() override { ++recentChanges; }
    void Beep() override { ++beeps; }
    int DisplayDpi() override { return dpi; }
};

// Answers the open-file dialog from a script; records the questions.

struct StubResults final : IResultsTab
{
    TestResults results;
    void AddAxisResults(int, const MaterialResults&, int, const CurveFitList&) override {}
    std::string GetResultsLines() const override { return {}; }
    TestResults GetResults() const override { return results; }
    void RequestFullRedraw() override {}
};

// A test window whose only tab is a Results tab.
struct ResultsOnlyView final : CQuenmarkViewCore
{
    StubResults tab;
    IDataTab* GetDataView() const override { return nullptr; }
    IImageTab* GetImageView() const override { return nullptr; }
    IResultsTab* GetResultsView() const override { return const_cast<StubResults*>(&tab); }

protected:
    int CreateResultsTab() override { return 2; }
    void ActivateTab(int) override {}
};

// The program in a folder of its own under a root of its own, with the
// simulated machine's hardware file beside it; two copies of the other
// platform's test under <root>/Data (three, A to C).
class QuenmarkAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousFolder = orbisk::ProgramFolder();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root = fs::path(::testing::TempDir()) / ("quenmark_app_" + name);
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::copy_file(previousFolder / "Hardware.ini", root / "bin" / "Hardware.ini");
        for (const char* copy : {"A", "B", "C"}) {
            fs::create_directories(root / "Data" / copy);
            fs::copy((orbisk::test::TestDataDir() / "OtherPlatformTest"), root / "Data" / copy / "Run1",
                     fs::copy_options::recursive);
        }
        orbisk::SetProgramFolder(root / "bin");
    }
    void TearDown() override
    {
        orbisk::SetProgramFolder(previousFolder);
        fs::remove_all(root);
    }
    fs::path TestFile(const char* copy) const { return root / "Data" / copy / "Run1" / "Run1.tst"; }
    // The copy's test file without the hardware of its own, and no hardware
    // file beside the program: its read fails with a stop.
    void TakeHardwareFrom(const char* copy) const
    {
        fs::remove(root / "bin" / "Hardware.ini");
        std::ifstream in(TestFile(copy), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::ofstream(TestFile(copy), std::ios::binary) << text.substr(text.find("BEGIN_CHARTS"));
    }

    fs::path previousFolder;
    fs::path root;
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    RecordingWindows windows;
    test::ScriptedFileDialog files;
    orbisk::InlineBusyRunner runner;
    CQuenmarkApp app{profile, ui, windows, files, runner};
};

TEST_F(QuenmarkAppTest, OpenArgumentShowsTheOpenDialogInTheDataFolder)
{
    app.InitInstance({"quenmark", "-OPEN", "--tests"});
    EXPECT_TRUE(files.asked.empty());
    EXPECT_TRUE(windows.created.empty());

    files.answers.push_back(TestFile("A"));
    app.InitInstance({"quenmark", "-open"});
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].folder, root / "Data");
    EXPECT_EQ(files.asked[0].defaultExtension, "tst");
    EXPECT_EQ(files.asked[0].filter, "Test Files (*.tst)");
    ASSERT_EQ(windows.created.size(), 1u);
    // A cancelled dialog opens nothing.
    app.OnFileOpen();
    EXPECT_EQ(windows.created.size(), 1u);

    // "--test" opens a test file or the test in a folder.
    app.InitInstance({"quenmark", "--test", (root / "Data" / "B" / "Run1").string()});
    EXPECT_EQ(windows.created.size(), 2u);
    EXPECT_EQ(app.Documents().back()->GetPathName(), TestFile("B"));
    app.InitInstance({"quenmark", "--test", root.string()});
    EXPECT_EQ(windows.created.size(), 2u);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "No test file (.tst) to open in " + root.string());

    // A test named on its own, as a file manager or a terminal names it, opens
    // as "--test" does; what is no test is told so.
    const std::string missing = (root / "Data" / "Run9.tst").string();
    app.InitInstance({"quenmark", TestFile("C").string(), missing});
    EXPECT_EQ(windows.created.size(), 3u);
    EXPECT_EQ(app.Documents().back()->GetPathName(), TestFile("C"));
    ASSERT_EQ(ui.Questions().size(), 2u);
    EXPECT_EQ(ui.Questions()[1].text, "Error Loading Collection\nThe file " + missing + " does not exist.");
}

// A test named in the other platform's code page ("Probe\xe9", no UTF-8),
// its folder given on the command line as its bytes, opens as that platform
// wrote it: with its rows and images, and without a message.
TEST_F(QuenmarkAppTest, ATestNamedInTheOtherPlatformsCodePageOpensFromTheCommandLine)
{
    const std::string name = "Probe\xe9";
    const fs::path folder = root / "Data" / name;
    fs::rename(root / "Data" / "A" / "Run1", folder);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().rfind("Run1", 0) == 0)
            files.push_back(entry.path());
    for (const fs::path& file : files)
        fs::rename(file, file.parent_path() / (name + file.filename().string().substr(4)));
    app.InitInstance({"quenmark", "--test", folder.string()});
    EXPECT_TRUE(ui.Questions().empty()) << ui.Questions()[0].text;
    ASSERT_EQ(app.Documents().size(), 1u);
    const StoredTest& test = app.Documents()[0]->Test();
    EXPECT_EQ(test.GetLocation().testName, name);
    EXPECT_EQ(test.GetDataTable().GetRowCount(), 5u);
    EXPECT_EQ(test.GetImages().size(), 3u);
}

// A test already open is shown, not opened again, whatever road names it:
// its file, its folder, a path through "..", a link to its folder, File Open,
// the recent list. Two documents of one test would write one Analysis folder.
TEST_F(QuenmarkAppTest, ATestAlreadyOpenIsShownWhateverRoadNamesIt)
{
    app.OpenTestFile(TestFile("A"));
    ASSERT_EQ(app.Documents().size(), 1u);
    CQuenmarkDoc* open = app.Documents()[0];
    EXPECT_EQ(open->GetTitle(), "Run1");
    fs::create_directory_symlink(root / "Data" / "A" / "Run1", root / "Link");
    CQuenmarkDoc* answered = nullptr;
    app.OpenTestFile(TestFile("A"), [&](CQuenmarkDoc* document) { answered = document; });
    EXPECT_EQ(answered, open);
    app.InitInstance({"quenmark", "--test", (root / "Data" / "A" / "Run1").string()});
    app.OpenTestFile(root / "Data" / "B" / ".." / "A" / "Run1" / "Run1.tst");
    app.OpenTestFile(root / "Link" / "Run1.tst");
    files.answers.push_back(root / "Link" / "Run1.tst");
    app.OnFileOpen();
    app.OpenRecentFile(0);
    EXPECT_EQ(app.Documents().size(), 1u);
    EXPECT_EQ(windows.created.size(), 1u);
    EXPECT_EQ(windows.activated, std::vector<CQuenmarkDoc*>(6, open));
    EXPECT_EQ(app.RecentFiles().Files(), std::vector<fs::path>{TestFile("A")});
    EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), TestFile("A").string());

    // Another test of the same name is another document.
    app.OpenTestFile(TestFile("B"));
    ASSERT_EQ(app.Documents().size(), 2u);

    // The other platform's test has two axes from its data channels.
    EXPECT_EQ(app.m_MaxAxisCount, 2);
    EXPECT_TRUE(app.m_HasSecondImageSet);
    app.CloseDocument(app.Documents()[0]);
    app.CloseDocument(app.Documents()[0]);
    app.UpdateMaxAxisCount();
    EXPECT_EQ(app.m_MaxAxisCount, INT_MIN);
    // Closed, it opens again.
    app.OpenTestFile(root / "Link" / "Run1.tst");
    EXPECT_EQ(app.Documents().size(), 1u);
    EXPECT_EQ(windows.created.size(), 3u);
}

TEST_F(QuenmarkAppTest, ATestThatFailsToOpenLeavesNothing)
{
    TakeHardwareFrom("A");
    CQuenmarkDoc* opened = reinterpret_cast<CQuenmarkDoc*>(1);
    app.OpenTestFile(TestFile("A"), [&](CQuenmarkDoc* document) { opened = document; });
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(app.Documents().empty());
    EXPECT_TRUE(windows.created.empty());
    EXPECT_TRUE(app.RecentFiles().Files().empty());
    EXPECT_EQ(windows.beeps.load(), 1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, kNoHardware);
}

// Runs held until the test lets them go, as a worker keeps an open under way.
class HeldBusyRunner final : public orbisk::BusyRunner
{
public:
    void RunCounted(const std::string&, CountedWork work, Done done, orbisk::BusyAtEnd) override
    {
        m_Runs.emplace_back(std::move(work), std::move(done));
    }
    void RunAll()
    {
        orbisk::InlineBusyRunner inline_;
        for (auto& [work, done] : std::exchange(m_Runs, {}))
            inline_.RunCounted({}, std::move(work), std::move(done), orbisk::BusyAtEnd::Wait);
    }

private:
    std::vector<std::pair<CountedWork, Done>> m_Runs;
};

// A test the command line names twice, its folder and its file, is opened
// once though its opens run side by side.
TEST_F(QuenmarkAppTest, ATestNamedTwiceOnTheCommandLineOpensOnce)
{
    HeldBusyRunner held;
    CQuenmarkApp opening{profile, ui, windows, files, held};
    opening.InitInstance(
        {"quenmark", (root / "Data" / "B" / "Run1").string(), "--test", TestFile("B").string()});
    held.RunAll();
    ASSERT_EQ(opening.Documents().size(), 1u);
    EXPECT_EQ(windows.created, opening.Documents());
    EXPECT_TRUE(ui.Questions().empty());
}

// The tests of the command line are read from before the main window is up:
// the open each gets then takes that read, its message held as the open's.
TEST_F(QuenmarkAppTest, ACommandLineTestIsReadAheadOnceAndItsOpenTakesTheRead)
{
    TakeHardwareFrom("A");
    const std::vector<std::string> arguments{"quenmark", "--test", TestFile("A").string(), "--test",
                                             (root / "Data" / "B" / "Run1").string()};
    app.ReadAhead(arguments);
    // A's read has run with no open asked (its stop beeps at once); its message waits for the open.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (windows.beeps.load() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(windows.beeps.load(), 1);
    EXPECT_TRUE(ui.Questions().empty());

    app.InitInstance(arguments);
    EXPECT_EQ(windows.beeps.load(), 1); // read once
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, kNoHardware);
    ASSERT_EQ(app.Documents().size(), 1u);
    EXPECT_EQ(app.Documents()[0]->GetPathName(), TestFile("B"));
    EXPECT_EQ(app.Documents()[0]->Test().GetDataTable().GetRowCount(), 5u);
    EXPECT_EQ(windows.created, app.Documents());
    EXPECT_EQ(app.RecentFiles().Files(), std::vector<fs::path>{TestFile("B")});

    // Opened again once closed, it is read afresh.
    app.CloseDocument(app.Documents()[0]);
    app.InitInstance(arguments);
    EXPECT_EQ(windows.beeps.load(), 2);
    EXPECT_EQ(app.Documents().size(), 1u);
}

TEST_F(QuenmarkAppTest, ARecentEntryThatFailsLeavesTheList)
{
    app.OpenTestFile(TestFile("B"));
    app.OpenTestFile(TestFile("A"));
    app.CloseDocument(app.Documents()[0]);
    app.CloseDocument(app.Documents()[0]);
    fs::remove(root / "Data" / "B" / "Run1" / "Run1Data.csv");
    ASSERT_EQ(app.RecentFiles().Files().size(), 2u);
    app.OpenRecentFile(1);
    EXPECT_EQ(app.RecentFiles().Files(), std::vector<fs::path>{TestFile("A")});
    EXPECT_EQ(profile.GetString("Recent File List", "File2", "gone"), "gone");
    EXPECT_EQ(windows.beeps.load(), 0); // "Error no data file to load" is a plain box
}

TEST_F(QuenmarkAppTest, RecentListKeepsFourNewestFirst)
{
    RecentFileList list(profile, 4);
    for (const char* file : {"/a.tst", "/b.tst", "/c.tst", "/d.tst", "/e.tst", "/c.tst"})
        list.Add(file);
    EXPECT_EQ(list.Files(), (std::vector<fs::path>{"/c.tst", "/e.tst", "/d.tst", "/b.tst"}));
    EXPECT_EQ(RecentFileList(profile, 4).Files(), list.Files());
}

TEST_F(QuenmarkAppTest, CompareTestsWantsResults)
{
    std::vector<ComparisonRequest> compared;
    app.m_CompareHook = [&](const ComparisonRequest& request) { compared.push_back(request); };
    app.CompareTests();
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text,
              "Can't compare tests if none of them have a results tab. Please click "
              "material modelling on each tab you want to include in the comparison.");
    EXPECT_TRUE(compared.empty());

    // Two tests of the same name with results, one with an empty Results tab.
    app.OpenTestFile(TestFile("A"));
    app.OpenTestFile(TestFile("B"));
    app.OpenTestFile(TestFile("C"));
    ResultsOnlyView views[3];
    views[0].tab.results = {AxisPanelData{0, "X", kLinearElastic, {}, {}}};
    views[1].tab.results = {AxisPanelData{1, "Y", kLinearElastic, {}, {}}};
    for (size_t i = 0; i < 3; ++i)
        app.Documents()[i]->SetView(&views[i]);
    app.CompareTests();
    EXPECT_EQ(ui.Questions().size(), 1u);
    ASSERT_EQ(compared.size(), 1u);
    ASSERT_EQ(compared[0].results.size(), 1u);
    EXPECT_EQ(compared[0].results.at("Run1")[0].axis, 0); // the first in document order
    EXPECT_EQ(compared[0].testFolder, TestFile("A").parent_path());
    EXPECT_EQ(compared[0].maxAxisCount, &app.m_MaxAxisCount);
}

TEST_F(QuenmarkAppTest, AboutDpiAndFolders)
{
    app.OnAppAbout();
    ASSERT_EQ(windows.abouts.size(), 1u);
    EXPECT_EQ(windows.abouts[0].version, "Software Version 2.53");
    EXPECT_EQ(app.GetDpiScale(), 1.0);
    EXPECT_FALSE(app.IsHighDpi());
    for (const auto& [dpi, high] : {std::pair{119, false}, std::pair{120, true}, std::pair{144, true}}) {
        RecordingWindows other;
        other.dpi = dpi;
        CQuenmarkApp scaled(profile, ui, other, files, runner);
        EXPECT_EQ(scaled.IsHighDpi(), high) << dpi;
        EXPECT_DOUBLE_EQ(scaled.GetDpiScale(), dpi / 96.0);
    }
    EXPECT_EQ(app.GetRootFolder(), root);
    EXPECT_EQ(app.GetHardwareFilePath(), root / "bin" / "Hardware.ini");
    EXPECT_EQ(app.GetTemplateDir(), root / "Templates");
    profile.SetString("Settings", "TemplateDir", "/templates");
    EXPECT_EQ(app.GetTemplateDir(), fs::path("/templates"));
    EXPECT_EQ(app.GetAnalysisTemplateDir(), root / "Analysis" / "Templates");
    EXPECT_EQ(app.GetAnalysisPreferencesDir(), root / "Analysis" / "Preferences");
}

} // namespace
} // namespace quenmark
