/*
 * Runs the naming rules on real files in a temporary folder, with scripted answers in place of the
 * message box and the save-as dialog. The fixture empties the folder before and after each of its
 * tests, and the tests then add files step by step, so each expectation depends on the files
 * created before it.
 */
#include "quenmark/core/export_naming.h"

#include "platform/headless_ui_service.h"
#include "quenmark/core/scripted_save_path_chooser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class ExportNamingTest : public ::testing::Test
{
protected:
    ExportNamingTest()
    {
        // The test's own name is part of the folder, so tests running side by side do not delete
        // each other's files.
        m_Folder = fs::path(::testing::TempDir()) /
                   ("naming_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    ~ExportNamingTest() override { fs::remove_all(m_Folder); }

    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next proposal.
    void Touch(const std::string& name) { std::ofstream(m_Folder / name) << "x"; }
    std::string Proposal() { return UniqueNumberedFileName(m_Folder, "Results", "csv").filename().string(); }

    fs::path m_Folder;
};

TEST_F(ExportNamingTest, NextNumberAfterTheLargestPresent)
{
    EXPECT_EQ(Proposal(), "Results1.csv");
    Touch("Results3.txt"); // does not end in the extension
    EXPECT_EQ(Proposal(), "Results1.csv");
    Touch("Results5.old.csv"); // its stem ends in letters
    EXPECT_EQ(Proposal(), "Results1.csv");
    Touch("Results1.csv");
    Touch("Results7.csv");
    Touch("Results.csv");
    // The gap between 1 and 7 is not filled: the number follows the largest, 7.
    EXPECT_EQ(Proposal(), "Results8.csv");
    Touch("Results9.csv");
    Touch("Results4.csv");
    fs::remove(m_Folder / "Results4.csv");
    // Numbers are compared as numbers, so 9 is followed by 10, and the deleted 4 is not offered
    // again.
    EXPECT_EQ(Proposal(), "Results10.csv");
    // A folder that does not exist counts as an empty one.
    EXPECT_EQ(UniqueNumberedFileName(m_Folder / "missing", "Results", "csv").filename(), "Results1.csv");
}

TEST_F(ExportNamingTest, NamesMatchWithoutRegardToCase)
{
    Touch("results2.CSV");
    EXPECT_EQ(Proposal(), "Results3.csv");
}

TEST(TrailingFileNumberTest, Cases)
{
    EXPECT_EQ(TrailingFileNumber("a/Results12.csv"), 12);
    EXPECT_EQ(TrailingFileNumber("Results.csv"), 0);
    // Digits only: there is no base name for the number to belong to.
    EXPECT_EQ(TrailingFileNumber("123.csv"), 0);
    EXPECT_EQ(TrailingFileNumber("Results5.old.csv"), 0);
    EXPECT_EQ(TrailingFileNumber("Results99999999999.csv"), 0);
    EXPECT_EQ(TrailingFileNumber(""), 0);
    // The dot in the folder name is no extension; only the file name loses its own.
    EXPECT_EQ(StripExtension("a.b/Results3.csv"), fs::path("a.b/Results3"));
    EXPECT_EQ(StripExtension("a.b/Results3"), fs::path("a.b/Results3"));
}

TEST_F(ExportNamingTest, ConfirmExportPathAddsTheExtensionOnceAndAsksBeforeReplacing)
{
    orbisk::HeadlessUiService ui;
    EXPECT_FALSE(ConfirmExportPath("", "csv", ui));
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Error: Export directory needs to be filled in.");

    const std::string report = (m_Folder / "report").string();
    EXPECT_EQ(ConfirmExportPath(report, "csv", ui), fs::path(report + ".csv"));
    EXPECT_EQ(ConfirmExportPath(report + ".csv", "csv", ui), fs::path(report + ".csv"));
    // The typed ".CSV" is accepted and keeps its capitals.
    EXPECT_EQ(ConfirmExportPath(report + ".CSV", "csv", ui), fs::path(report + ".CSV"));
    // Still the one message from the empty text: none of these three files exists, so nothing was
    // asked.
    EXPECT_EQ(ui.Questions().size(), 1u);

    Touch("report.csv");
    // Answers are queued before the call that asks, one for each expected question.
    ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(ConfirmExportPath(report, "csv", ui));
    ui.QueueAnswer(orbisk::IDYES);
    EXPECT_EQ(ConfirmExportPath(report, "csv", ui), fs::path(report + ".csv"));
    // The earlier error and the two replace questions.
    EXPECT_EQ(ui.Questions().size(), 3u);
}

TEST_F(ExportNamingTest, ChooseSavePathSuggestsTheNextNumberedName)
{
    Touch("Movie2.mp4");
    test::ScriptedSavePathChooser chooser;
    // Without a scripted answer the chooser returns an empty path, which stands for a cancelled
    // dialog.
    EXPECT_TRUE(ChooseSavePath(chooser, m_Folder, "Movie", "mp4", "Set Video Output Location").empty());
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Set Video Output Location");
    EXPECT_EQ(chooser.asked[0].extension, "mp4");
    EXPECT_EQ(chooser.asked[0].defaultPath, m_Folder / "Movie3.mp4");
    chooser.answers.push_back("/x/y.mp4");
    // The answer comes back as chosen, even outside the proposed folder.
    EXPECT_EQ(ChooseSavePath(chooser, m_Folder, "Movie", "mp4", "t"), fs::path("/x/y.mp4"));
}

} // namespace
} // namespace quenmark
