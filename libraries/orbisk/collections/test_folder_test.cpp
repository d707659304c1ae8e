/*
 * Tests the naming rules and the clearing of old files against a real scratch folder. The first
 * test tries name lengths on both sides of each kind's limit, then forbidden and permitted
 * characters. The second lays out files of two tests side by side and checks which survive
 * RemoveTestFiles.
 */
#include "collections/test_folder.h"

#include "images/test_scratch_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

// Gives the tests a scratch folder and a way to put small files into it.
class TestFolderTest : public ScratchFolder
{
protected:
    // The parent folders are made first, since ofstream creates none. The temporary stream closes
    // at the end of its statement, so the file is complete on return.
    void Touch(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    const fs::path& folder = m_Folder;
};

TEST_F(TestFolderTest, NamesMustBePlainAndLeaveRoomForEveryFileOfTheirKind)
{
    // The longest files: a biaxial image being written, a micro-compression
    // test's deformation ratios.
    const size_t biaxial = NAME_MAX - std::string(".0000000.000.tif.part").size();
    // With a NAME_MAX of 255 this is 228, against 234 for the biaxial kind, whose longest ending
    // has 21 characters.
    const size_t micro = NAME_MAX - std::string("_TissueDeformationRatio.csv").size();
    EXPECT_EQ(TestNameProblem(folder, "Run1"), "");
    EXPECT_EQ(TestNameProblem(folder, std::string(biaxial, 'a'), TestKind::Biaxial), "");
    EXPECT_EQ(TestNameProblem(folder, std::string(micro, 'a'), TestKind::MicroCompression), "");
    // Without a kind the endings of both kinds must fit, so the smaller limit applies.
    EXPECT_EQ(TestNameProblem(folder, std::string(micro, 'a')), "");
    // Even 255, a legal length for a single file name, is too long here because an ending still
    // follows.
    for (const size_t length : {biaxial + 1, size_t{239}, size_t{255}})
        EXPECT_NE(TestNameProblem(folder, std::string(length, 'a'), TestKind::Biaxial), "") << length;
    // 229 to 234 characters leave room for a biaxial test's files but not
    // for the micro-compression test's, nor for a test whose kind is not known.
    for (const size_t length : {micro + 1, biaxial}) {
        EXPECT_NE(TestNameProblem(folder, std::string(length, 'a'), TestKind::MicroCompression), "")
            << length;
        EXPECT_NE(TestNameProblem(folder, std::string(length, 'a')), "") << length;
    }
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "a/b", "a\\b", std::string("a\0b", 3)})
        EXPECT_EQ(TestNameProblem(folder, name), "the test name must be a plain name, without a path");
    // Names the other platform's file names cannot carry.
    for (const char* name : {" ", "\t", "a:b", "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "line\nbreak",
                             "del\x7f", "trailing ", "dot."})
        EXPECT_NE(TestNameProblem(folder, name), "") << name;
    // Inner and leading blanks, inner dots and letters beyond ASCII are all allowed.
    for (const char* name : {"Muscle 3 (left)", "Dehnung 37°C", "a,b;c", " leading", "v1.2"})
        EXPECT_EQ(TestNameProblem(folder, name), "") << name;
    // A folder still to be made is judged by the nearest one that exists.
    EXPECT_EQ(TestNameProblem(folder / "new" / "deeper", "Run1"), "");
}

TEST_F(TestFolderTest, OverwritingRemovesOnlyTheEarlierTestsFiles)
{
    const fs::path test = folder / "Run1";
    const char* ours[] = {"Run1.tst",
                          "Run1Data.csv",
                          "Run1Data.xls",
                          "Logs/Run1.log",
                          "Logs/Run1_MoveTable.log",
                          "Logs/Run1_ImageCapture.log",
                          "Images/Run1.000001.000.tif",
                          "AuxiliaryImages/Run1.000000.000.jpg"};
    // Each is a near miss: "Run10" shares the first letters but not the dot or underscore after
    // them, and the Tracking file begins with "Run1." but lies in a folder that is not cleared.
    const char* others[] = {"Notes.txt", "Run10.tst", "Logs/Run10_MoveTable.log",
                            "Images/Other.000001.000.tif", "Tracking/SetA/Run1.000001.000.O"};
    for (const char* file : ours)
        Touch(test / file);
    for (const char* file : others)
        Touch(test / file);
    // An empty result means that nothing was left behind.
    EXPECT_EQ(RemoveTestFiles(test, "Run1"), "");
    for (const char* file : ours)
        EXPECT_FALSE(fs::exists(test / file)) << file;
    for (const char* file : others)
        EXPECT_TRUE(fs::exists(test / file)) << file;
}

} // namespace
} // namespace orbisk
