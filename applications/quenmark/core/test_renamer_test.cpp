/*
 * Runs plans and renames on a small real folder tree in the temporary directory and compares the
 * set of files before and after. One test follows a rename that succeeds, one goes through names
 * and files that stop a plan, and one makes single moves fail to see that the old tree comes back.
 * Apart from that injected failure, the moves are those of the file system.
 */
#include "quenmark/core/test_renamer.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// Moves as the file system does, failing the move whose source has the name given.
struct FailingMoves final : RenameFileOperations
{
    // File name, without folders, of the source whose move is refused.
    std::string failFrom;
    std::error_code Move(const fs::path& from, const fs::path& to) override
    {
        // Undoing a move has the new name as its source, such as T2.tst, so it does not match here
        // and goes through.
        if (from.filename() == failFrom)
            return std::make_error_code(std::errc::permission_denied);
        return RenameFileOperations::Move(from, to);
    }
};

// Gives each test a folder of its own, named after the running test, so that the tests do not
// disturb one another's files.
class TestRenamerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path() /
                 ("renamer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since an extra file would change
        // the tree or block a plan.
        fs::remove_all(m_Root);
        // The names cover the old name alone, followed by letters and followed by a digit, a file
        // that does not start with it, a file in a subfolder, and a subfolder that itself bears
        // the test's name.
        for (const char* file : {"T1/T1.tst", "T1/T1Data.csv", "T1/T10_a.png", "T1/T2_b.log",
                                 "T1/Logs/T1_PhaseTiming.csv", "T1/T1/T1_x.txt"}) {
            fs::create_directories((m_Root / file).parent_path());
            std::ofstream(m_Root / file) << file;
        }
    }
    void TearDown() override { fs::remove_all(m_Root); }

    std::set<std::string> Tree() const { return orbisk::test::FolderFiles(m_Root); }

    fs::path m_Root;
};

TEST_F(TestRenamerTest, RenamesFolderAndFilesStartingWithTheName)
{
    RenameFileOperations files;
    const TestRenamePlan plan = PlanTestRename(m_Root / "T1", "T2", files);
    ASSERT_TRUE(plan.IsValid()) << plan.error;
    EXPECT_EQ(plan.NewTestFile(), m_Root / "T2" / "T2.tst");
    EXPECT_EQ(plan.NewPathOf(m_Root / "T1" / "T1.tst"), plan.NewTestFile());
    // This file is not in the list of moves, so only its folder changes.
    EXPECT_EQ(plan.NewPathOf(m_Root / "T1" / "T2_b.log"), m_Root / "T2" / "T2_b.log");
    const TestRenameResult result = ExecuteTestRename(plan, files);
    EXPECT_TRUE(result.renamed);
    // Five of the six files start with "T1". T10_a.png is among them, because only the start of
    // the name is compared, and T2_b.log is not. The inner folder T1 keeps its name although the
    // file in it changes.
    EXPECT_EQ(result.message, "Success.  5 files renamed.");
    EXPECT_EQ(Tree(), (std::set<std::string>{"T2/T2.tst", "T2/T2Data.csv", "T2/T20_a.png", "T2/T2_b.log",
                                             "T2/Logs/T2_PhaseTiming.csv", "T2/T1/T2_x.txt"}));
}

TEST_F(TestRenamerTest, NamesAndFilesInTheWay)
{
    RenameFileOperations files;
    EXPECT_EQ(RenamedFileName("T1b_x.csv", "T1", "T1b"), "");
    EXPECT_EQ(RenamedFileName("T1_x.csv", "T1", "T1b"), "T1b_x.csv");
    EXPECT_EQ(RenamedFileName("xT1.csv", "T1", "T2"), "");
    EXPECT_EQ(PlanTestRename(m_Root / "T1", "", files).error, "Please specify a New Test Name.");
    // Names a test folder cannot carry on both platforms, told as such.
    const struct
    {
        const char* name;
        const char* error;
    } refused[] = {
        {"a/b", "The test name must be a plain name, without a path"},
        {"..", "The test name must be a plain name, without a path"},
        {".", "The test name must be a plain name, without a path"},
        {"a\\b", "The test name must be a plain name, without a path"},
        {"   ", "The test name is blank"},
        {"Run:2",
         "The test name holds a character a file name cannot hold on every platform (< > : \" | ? * or "
         "a control character)"},
        {"a?", nullptr},
        {"a*b", nullptr},
        {"a<b>", nullptr},
        {"\"q\"", nullptr},
        {"a|b", nullptr},
        {"tab\there", nullptr},
        {"T2 ", "The test name ends in a blank or a dot"},
        {"T2.", nullptr},
    };
    for (const auto& c : refused) {
        const TestRenamePlan plan = PlanTestRename(m_Root / "T1", c.name, files);
        EXPECT_FALSE(plan.IsValid()) << c.name;
        // A null error in the table asks only that the name is refused and leaves the message
        // open.
        if (c.error) {
            EXPECT_EQ(plan.error, std::string(c.error) + ".\nPlease specify a different name.") << c.name;
        }
    }
    for (const char* name : {"Muscle 3 (left)", "Dehnung 37°C", "a,b;c", " leading"})
        EXPECT_TRUE(PlanTestRename(m_Root / "T1", name, files).IsValid()) << name;
    // Any entry of that name beside the test blocks the plan, even an empty folder.
    fs::create_directory(m_Root / "T3");
    EXPECT_EQ(PlanTestRename(m_Root / "T1", "T3", files).error,
              "New Test Name already exists.\nPlease specify a different name.");
    // A file whose new name is taken stops the plan before anything moves.
    std::ofstream(m_Root / "T1" / "T4Data.csv") << "x";
    // T1Data.csv would have to become T4Data.csv, which was just created in the same folder.
    EXPECT_FALSE(PlanTestRename(m_Root / "T1", "T4", files).IsValid());

    std::ofstream(m_Root / "T1" / "T1b_x.csv") << "x";
    // The slash at the end is dropped while planning, so the old name is still T1. The new name
    // contains it, which brings in the rule for files that already carry the new name.
    const TestRenamePlan plan = PlanTestRename(m_Root / "T1/", "T1b", files);
    ASSERT_TRUE(plan.IsValid()) << plan.error;
    for (const PlannedMove& move : plan.files)
        EXPECT_NE(move.from.filename(), "T1b_x.csv");
}

TEST_F(TestRenamerTest, AFailedMoveRestoresEveryName)
{
    const std::set<std::string> before = Tree();
    // The first name fails at a file in a subfolder; how many moves precede it depends on the
    // order in which the folder is listed. The second fails at the folder itself, the last move,
    // when all five files have been renamed and must go back.
    for (const char* failing : {"T1_PhaseTiming.csv", "T1"}) {
        FailingMoves files;
        files.failFrom = failing;
        const TestRenamePlan plan = PlanTestRename(m_Root / "T1", "T2", files);
        ASSERT_TRUE(plan.IsValid());
        const TestRenameResult result = ExecuteTestRename(plan, files);
        EXPECT_FALSE(result.renamed);
        EXPECT_NE(result.message.find(failing), std::string::npos) << result.message;
        EXPECT_EQ(Tree(), before) << failing;
    }
}

} // namespace
} // namespace quenmark
