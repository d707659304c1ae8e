/*
 * Checks on a real temporary folder that an export is written in full, and that a cancelled or
 * failed one changes nothing on disk.
 */
#include "quenmark/core/export_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ExportFileTest, WritesCompletelyOrLeavesNothing)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "export_file";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "out.csv";
    std::atomic<bool> cancel{false};
    const std::string big(200000, 'x');
    EXPECT_EQ(WriteExportFile(path, big, cancel), ExportWrite::Written);
    EXPECT_EQ(Read(path), big);

    // Set before the call, so both a new name and an existing one meet a cancel that is already
    // pending.
    cancel = true;
    EXPECT_EQ(WriteExportFile(folder / "new.csv", "a,b\r\n", cancel), ExportWrite::Cancelled);
    EXPECT_EQ(WriteExportFile(path, "replaced", cancel), ExportWrite::Cancelled);
    EXPECT_FALSE(fs::exists(folder / "new.csv"));
    EXPECT_EQ(Read(path), big); // the earlier file stays whole
    cancel = false;
    // The parent folder does not exist, which makes this a failure and not a cancel.
    EXPECT_EQ(WriteExportFile(folder / "missing" / "x.csv", "a", cancel), ExportWrite::Failed);
    // Only out.csv remains, so no partial or temporary file was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

} // namespace
} // namespace quenmark
