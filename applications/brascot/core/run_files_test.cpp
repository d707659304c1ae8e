/*
 * Runs the run-folder functions against real files in a scratch folder: recognising an earlier
 * run, removing it, making a new test folder and mapping the operator's answer to a choice. Before
 * each test the fixture lays out "Run1" as a finished run. Each of its files holds its own
 * relative path as text, so a copied file can be traced back to its source.
 */
#include "brascot/core/run_files.h"

#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// A test folder as a finished run of "Run1" leaves it, with the specimen's and
// the machine's logs, a tracking set and the analysis set-up.
class EarlierRunTest : public orbisk::ScratchFolder
{
protected:
    // The base set-up comes first because m_Test is built from m_Folder. The list mixes files of
    // the run, files that must survive a replacement, and one image belonging to "Other".
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        m_Test = m_Folder / "Run1";
        for (const char* file :
             {"Run1.tst", "Run1Data.csv", "notes.txt", "Logs/Run1.log", "Logs/Run1_PhaseTiming.csv",
              "Logs/Run1_ImageCapture.log", "Logs/Run1_MoveTable.log", "Logs/Run1_Comments.log",
              "Logs/Run1_Dimensions.log", "Logs/Run1_ImageScale.log", "Logs/Run1_AxisInfo.log",
              "Logs/Run1_vtVirtual.log", "Images/Run1.000000.000.tif", "Images/Run1.000001.000.tif",
              "Images/Other.000001.000.tif", "Tracking/Set1/Set1.trk", "Analysis/preferences.lay"})
            Write(m_Test / file, file);
    }
    // Creates the parent folders first, since an output stream does not create them. Text already
    // in the file is replaced.
    static void Write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The expected sets name files only, so a folder left empty does not show here and needs its
    // own is_directory check.
    std::set<std::string> Left() const { return orbisk::test::FolderFiles(m_Test); }

    fs::path m_Test;
};

TEST_F(EarlierRunTest, ARunLeavesItsDataTablePhaseTimingOrImages)
{
    EXPECT_TRUE(HasEarlierRun(m_Test, "Run1"));
    // A fresh test: its file (with the part of a write cut short by a crash),
    // the message log and what the operator wrote.
    const fs::path fresh = m_Folder / "Fresh";
    for (const char* file : {"Fresh.tst", "Fresh.tst.part", "Logs/Fresh.log", "Logs/Fresh_Comments.log",
                             "Logs/Fresh_AxisInfo.log"})
        Write(fresh / file, file);
    // An empty image folder must not count as a run; only images in it do.
    fs::create_directories(fresh / "Images");
    EXPECT_FALSE(HasEarlierRun(fresh, "Fresh"));
    // Any one of the run's files tells.
    for (const char* file : {"FreshData.xls", "Logs/Fresh_PhaseTiming.csv", "Images/Fresh.000001.000.jpg",
                             "Fresh.000001.000.tif", "AuxiliaryImages/Fresh.000001.000.tif"}) {
        Write(fresh / file, "x");
        EXPECT_TRUE(HasEarlierRun(fresh, "Fresh")) << file;
        // Each file goes again before the next is written, so every pass proves that this one file
        // is enough by itself.
        fs::remove(fresh / file);
    }
    // Another test's images in the folder are not this test's run.
    Write(fresh / "Images/Other.000001.000.tif", "x");
    EXPECT_FALSE(HasEarlierRun(fresh, "Fresh"));
    EXPECT_FALSE(HasEarlierRun(m_Folder / "Missing", "Missing"));
}

TEST_F(EarlierRunTest, ReplacingDeletesTheRunAndWhatWasMadeOfItAndKeepsTheTestAndTheSpecimen)
{
    EXPECT_EQ(RemoveEarlierRun(m_Test, "Run1"), "");
    // The tracking set and the analysis set-up are gone along with the table, the run's logs and
    // its images. The image of "Other" stays, because images are matched by the test's name.
    EXPECT_EQ(Left(), (std::set<std::string>{"Run1.tst", "notes.txt", "Logs/Run1.log",
                                             "Logs/Run1_Comments.log", "Logs/Run1_Dimensions.log",
                                             "Logs/Run1_ImageScale.log", "Logs/Run1_AxisInfo.log",
                                             "Logs/Run1_vtVirtual.log", "Images/Other.000001.000.tif"}));
    EXPECT_FALSE(HasEarlierRun(m_Test, "Run1"));
    // The folders themselves outlive their contents.
    EXPECT_TRUE(fs::is_directory(m_Test / "Tracking"));
    EXPECT_TRUE(fs::is_directory(m_Test / "Images"));
    // Nothing left to remove.
    EXPECT_EQ(RemoveEarlierRun(m_Test, "Run1"), "");
}

TEST_F(EarlierRunTest, ANewFolderTakesTheNextFreeNameAndTheSpecimensLogs)
{
    // An empty folder is enough to occupy a name: "Run1" comes from the fixture and "Run2" from
    // here, so counting up stops at "Run3".
    fs::create_directories(m_Folder / "Run2");
    EXPECT_EQ(NextFreeTestName("Run1", m_Folder), "Run3");
    EXPECT_EQ(NextFreeTestName("Unused", m_Folder), "Unused");

    ASSERT_EQ(MakeTestFolderFor(m_Test, "Run1", m_Folder / "Run3", "Run3", "Images", "Tracking"), "");
    std::set<std::string> made;
    // The iterator yields folders as well as files, so the comparison also proves that the message
    // log, the vtVirtual log and the run's own logs were not copied.
    for (const auto& entry : fs::recursive_directory_iterator(m_Folder / "Run3"))
        made.insert(fs::relative(entry.path(), m_Folder / "Run3").generic_string());
    EXPECT_EQ(made, (std::set<std::string>{"Logs", "Images", "Tracking", "Logs/Run3_Comments.log",
                                           "Logs/Run3_Dimensions.log", "Logs/Run3_ImageScale.log",
                                           "Logs/Run3_AxisInfo.log"}));
    std::ifstream comments(m_Folder / "Run3" / "Logs" / "Run3_Comments.log");
    std::string text;
    std::getline(comments, text);
    // The text is the path the fixture wrote under the old name, which shows that the log was
    // copied and not started afresh.
    EXPECT_EQ(text, "Logs/Run1_Comments.log");
    // A folder that exists is never used; without an image folder none is made.
    EXPECT_NE(MakeTestFolderFor(m_Test, "Run1", m_Folder / "Run3", "Run3", "Images", "Tracking"), "");
    ASSERT_EQ(MakeTestFolderFor(m_Test, "Run1", m_Folder / "Run004", "Run004", "", "Tracking"), "");
    EXPECT_FALSE(fs::exists(m_Folder / "Run004" / "Images"));
}

TEST_F(EarlierRunTest, TheQuestionDefaultsToTheNewFolderAndSaysWhatEachAnswerDoes)
{
    orbisk::SetProgramName("Bench");
    const orbisk::MessageBoxRequest question = RerunQuestion(m_Test, m_Folder / "Run002");
    // The name is cleared before the caption is compared, so the question must already hold the
    // caption it was built with.
    orbisk::SetProgramName({});
    EXPECT_EQ(question.caption, "Bench");
    EXPECT_NE(question.text.find((m_Folder / "Run002").string()), std::string::npos);
    EXPECT_NE(question.text.find("replace that data"), std::string::npos);
    EXPECT_EQ(orbisk::MessageBoxButtonIds(question),
              (std::vector<int>{orbisk::IDCUSTOM1, orbisk::IDCUSTOM1 + 1, orbisk::IDCUSTOM1 + 2}));
    EXPECT_EQ(RerunChoiceOf(orbisk::MessageBoxDefaultButtonId(question)), RerunChoice::NewFolder);
    EXPECT_EQ(RerunChoiceOf(orbisk::IDCUSTOM1 + 1), RerunChoice::Replace);
    // Whatever is neither of the first two buttons counts as Cancel, even 0 or IDYES, so an
    // unexpected answer cannot choose Replace.
    for (const int other : {orbisk::IDCUSTOM1 + 2, orbisk::IDCANCEL, orbisk::IDYES, 0})
        EXPECT_EQ(RerunChoiceOf(other), RerunChoice::Cancel) << other;
}

} // namespace
} // namespace brascot
