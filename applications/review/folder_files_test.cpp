#include "review/folder_files.h"

#include "images/test_scratch_folder.h"
#include "testing/test_paths.h"
#include <gtest/gtest.h>

#include <fstream>

namespace review {
namespace {

TEST(FolderFilesTest, FindsANameThatDiffersInCase)
{
    const std::filesystem::path folder = orbisk::test::TestDataDir();
    EXPECT_EQ(FindFileNoCase(folder, "crlf_PhaseTiming.csv").filename(), "crlf_PhaseTiming.csv");
    EXPECT_EQ(FindFileNoCase(folder, "CRLF_PHASETIMING.CSV").filename(), "crlf_PhaseTiming.csv");
    EXPECT_FALSE(std::filesystem::exists(FindFileNoCase(folder, "none.csv")));
    EXPECT_FALSE(std::filesystem::exists(FindFileNoCase(folder / "missing", "x.csv")));
    EXPECT_TRUE(EqualsNoCase("Run1.JPG", "run1.jpg"));
    EXPECT_FALSE(EqualsNoCase("Run1", "Run10"));
}

using TrackingTemplateListTest = orbisk::ScratchFolder;

// The files whose extension is "trk" in any case, by name without it and
// sorted; a folder so named, another extension or ".trk" inside a name are not.
TEST_F(TrackingTemplateListTest, ListsTheTrackingSetFilesByName)
{
    const std::filesystem::path folder = m_Folder / "Tracking";
    std::filesystem::create_directories(folder / "Sub.trk");
    for (const char* name : {"Points.TRK", "grid 9x9.trk", "Grid 5x5.trk", "notes.txt", "Old.trk.bak"})
        std::ofstream(folder / name) << "x";
    EXPECT_EQ(ListTrackingTemplates(folder), (std::vector<std::string>{"Grid 5x5", "grid 9x9", "Points"}));
    EXPECT_TRUE(ListTrackingTemplates(m_Folder / "Nowhere").empty());
}

} // namespace
} // namespace review
