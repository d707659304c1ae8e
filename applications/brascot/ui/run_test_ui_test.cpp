// The program's main road through the real windows, offscreen: Collect New
// with a short template, Execute, the run to its end with the end-of-test
// report, and the test folder as the headless driver writes it.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/started_app_fixture.h"
#include "images/test_scratch_folder.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "testing/test_files.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The test's image files, with the names of those its message log says were
// missed (a frame grabbed too late for its sample is never saved in its place).
std::vector<std::string> ImagesTakenOrMissed(const fs::path& test, const std::string& name)
{
    static const std::regex missed(R"(^Image at (\d+) ms missed:)");
    std::vector<std::string> names = FileNames(test / "Images");
    for (const std::string& line : orbisk::test::FileLines(test / "Logs" / (name + ".log"))) {
        std::smatch match;
        if (std::regex_search(line, match, missed)) {
            const long long ms = std::stoll(match[1]);
            names.push_back(name + orbisk::FormatC(".%06lld.%03lld.tif", ms / 1000, ms % 1000));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RunTestUiTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        // A program folder of its own with the simulated machine's hardware
        // file, and a template of one short set beside it.
        ASSERT_TRUE(InstallSimulatedMachine(m_Folder));
        ASSERT_TRUE(WriteOneSetTemplate(m_Folder, "Short", 2.0, 2.0));
    }
    void TearDown() override
    {
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }
};

TEST_F(RunTestUiTest, ATestRunsFromCollectNewToItsReportAndWritesWhatTheHeadlessDriverWrites)
{
    StartedBrascot brascot;
    brascot.profile.SetString("Settings", "TestWorkingDir", (m_Folder / "Data").string());
    CMainFrame* frame = brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotApp& app = brascot.app;
    orbisk::HeadlessUiService& ui = brascot.ui;

    NewTestAnswers answers({{QStringLiteral("E2E"), QStringLiteral("Short")}});
    frame->RunCommand(ID_COLLECT_NEW);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.Documents().size() == 1; }, 30000));
    CBrascotDoc* document = app.Documents()[0];
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return document->m_bCollectNewEnabled &&
                   (frame->RefreshCommands(), frame->Action(ID_EXECUTE)->isEnabled());
        },
        30000));

    frame->RunCommand(ID_EXECUTE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->m_bStopEnabled; }, 30000));
    // Any image will do: a loaded machine may miss one.
    const fs::path images = m_Folder / "Data" / "E2E" / "Images";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_directory(images) && !fs::is_empty(images); }, 30000));
    frame->grab().save(QString::fromStdString((m_Folder / "running.png").string()));
    if (const char* keep = std::getenv("BRASCOT_SCREENSHOT_DIR"))
        frame->grab().save(QString::fromStdString((fs::path(keep) / "run_running.png").string()));

    // The end: the report (answered "OK"), the flags, manual control again.
    const auto reported = [&] {
        for (const orbisk::MessageBoxRequest& question : ui.Questions())
            if (question.caption == "End of Test")
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->m_bMoveToCentreEnabled; }, 30000));
    // The report names the folder and counts what the run wrote there.
    EXPECT_EQ(ui.Questions().back().text.rfind("Test has been Successfully Completed.\n\nTest Folder:\n" +
                                                   (m_Folder / "Data" / "E2E").string() + "\n",
                                               0),
              0u)
        << ui.Questions().back().text;
    EXPECT_FALSE(document->m_bExecuteEnabled);
    EXPECT_TRUE(document->m_bReviewProtocolEnabled);
    EXPECT_FALSE(document->m_bStopEnabled);
    EXPECT_TRUE(document->m_bCollectNewEnabled);
    if (const char* keep = std::getenv("BRASCOT_SCREENSHOT_DIR"))
        frame->grab().save(QString::fromStdString((fs::path(keep) / "run_ended.png").string()));

    ASSERT_TRUE(brascot.CloseAll());

    const fs::path test = m_Folder / "Data" / "E2E";
    EXPECT_TRUE(fs::is_regular_file(test / "E2E.tst"));
    EXPECT_TRUE(fs::is_regular_file(test / "Logs" / "E2E.log"));
    EXPECT_TRUE(fs::is_directory(test / "Tracking"));

    // The same template run by the headless driver.
    const fs::path headless = m_Folder / "Headless";
    const std::string command = orbisk::test::RuntestPath().string() + " --hardware '" +
                                (m_Folder / "bin" / "Hardware.ini").string() + "' --template '" +
                                (m_Folder / "Templates" / "Short.tmt").string() + "' --folder '" +
                                headless.string() + "' --name E2E > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path driven = headless / "E2E";
    for (const char* log : {"Logs/E2E_MoveTable.log", "Logs/E2E_PhaseTiming.csv"})
        EXPECT_EQ(orbisk::test::ReadFileBytes(test / log), orbisk::test::ReadFileBytes(driven / log)) << log;
    const std::vector<std::string> rows = orbisk::test::FileLines(test / "E2EData.csv");
    const std::vector<std::string> drivenRows = orbisk::test::FileLines(driven / "E2EData.csv");
    ASSERT_EQ(rows.size(), drivenRows.size());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], drivenRows[0]);
    // Loads carry the simulator's noise; everything else is the same.
    const std::vector<std::string> header = orbisk::test::CommaFields(rows[0]);
    for (size_t row = 1; row < rows.size(); ++row) {
        const std::vector<std::string> fields = orbisk::test::CommaFields(rows[row]);
        const std::vector<std::string> drivenFields = orbisk::test::CommaFields(drivenRows[row]);
        ASSERT_EQ(fields.size(), header.size());
        ASSERT_EQ(drivenFields.size(), header.size());
        for (size_t column = 0; column < header.size(); ++column) {
            if (header[column].find("Force") == std::string::npos) {
                EXPECT_EQ(fields[column], drivenFields[column]) << header[column] << " row " << row;
            }
        }
    }
    // Each second's image is in both folders, or its run's log says it was
    // missed: a loaded machine may grab a frame too late for its sample.
    const std::vector<std::string> everySecond{"E2E.000000.000.tif", "E2E.000001.000.tif",
                                               "E2E.000002.000.tif", "E2E.000003.000.tif"};
    EXPECT_EQ(ImagesTakenOrMissed(test, "E2E"), everySecond);
    EXPECT_EQ(ImagesTakenOrMissed(driven, "E2E"), everySecond);
    EXPECT_FALSE(FileNames(test / "Images").empty());
}

} // namespace
} // namespace brascot
