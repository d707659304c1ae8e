#include "review/folder_files.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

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

} // namespace
} // namespace review
