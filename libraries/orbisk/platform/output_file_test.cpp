#include "platform/output_file.h"

#include "testing/full_disk.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <unistd.h>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("output_file_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(OutputFileTest, FullDiskKeepsEveryWholeRecordAndNoTornOne)
{
    test::FullDisk disk(21);
    OutputFile file;
    ASSERT_TRUE(file.Open(folder / "rows.csv", disk.Writer()));
    EXPECT_TRUE(file.Append("a,b,c\n"));
    EXPECT_TRUE(file.Append("1,2,3\n"));
    EXPECT_TRUE(file.Append("4,5,6\n"));
    EXPECT_FALSE(file.Append("7,8,9\n")); // 3 bytes of room: cut short
    EXPECT_EQ(file.Error(), ENOSPC);
    EXPECT_FALSE(file.Append("10,11,12\n"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(test::ReadFileBytes(folder / "rows.csv"), "a,b,c\n1,2,3\n4,5,6\n");
}

TEST_F(OutputFileTest, WholeFileAppearsCompleteOrNotAtAll)
{
    EXPECT_TRUE(WriteWholeFile(folder / "image.tif", "0123456789"));
    EXPECT_EQ(test::ReadFileBytes(folder / "image.tif"), "0123456789");

    test::FullDisk disk(4);
    int error = 0;
    EXPECT_FALSE(WriteWholeFile(folder / "second.tif", "0123456789", disk.Writer(), &error));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_FALSE(fs::exists(folder / "second.tif"));
    EXPECT_FALSE(fs::exists(PartialFilePath(folder / "second.tif")));
    EXPECT_FALSE(WriteWholeFile(folder / "missing" / "third.tif", "x", {}, &error));
    EXPECT_EQ(error, ENOENT);
    // A failed rewrite keeps the earlier file, and so does one cancelled by the time it is complete.
    EXPECT_FALSE(WriteWholeFile(folder / "image.tif", "abcdefghij", disk.Writer()));
    EXPECT_EQ(test::ReadFileBytes(folder / "image.tif"), "0123456789");
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(WriteWholeFile(folder / "image.tif", "abcdefghij", {}, &error, &cancelled));
    EXPECT_EQ(error, ECANCELED);
    EXPECT_EQ(test::ReadFileBytes(folder / "image.tif"), "0123456789");
    EXPECT_FALSE(fs::exists(PartialFilePath(folder / "image.tif")));
}

// A cancel that comes while a large file is written ends the writing there,
// not after the rest of the file has gone to the disk.
TEST_F(OutputFileTest, ACancelWhileAWholeFileIsWrittenStopsTheWriting)
{
    const fs::path path = folder / "points.csv";
    ASSERT_TRUE(WriteWholeFile(path, "earlier"));
    const std::string bytes(size_t{8} << 20, 'x');
    std::atomic<bool> cancel{false};
    size_t handed = 0;
    const FileWriteFunction cancelling = [&](int fd, const void* data, size_t size) {
        handed += size;
        cancel = true;
        return ::write(fd, data, size);
    };
    int error = 0;
    EXPECT_FALSE(WriteWholeFile(path, bytes, cancelling, &error, &cancel));
    EXPECT_EQ(error, ECANCELED);
    EXPECT_LT(handed, bytes.size());
    EXPECT_EQ(test::ReadFileBytes(path), "earlier");
    EXPECT_FALSE(fs::exists(PartialFilePath(path)));
}

// A file rewritten keeps the permissions it was given (a log shared by a
// group, a file made private); one kept read-only is not replaced.
TEST_F(OutputFileTest, AWholeFileRewrittenKeepsItsPermissions)
{
    const fs::path path = folder / "Run1_Dimensions.log";
    for (const fs::perms perms : {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write,
                                  fs::perms::owner_read | fs::perms::owner_write}) {
        ASSERT_TRUE(WriteWholeFile(path, "earlier"));
        fs::permissions(path, perms);
        EXPECT_TRUE(WriteWholeFile(path, "later"));
        EXPECT_EQ(fs::status(path).permissions(), perms);
        EXPECT_EQ(test::ReadFileBytes(path), "later");
    }
    // Root may write anything, so only another user sees the refusal.
    fs::permissions(path, fs::perms::owner_read);
    if (::geteuid() != 0) {
        int error = 0;
        EXPECT_FALSE(WriteWholeFile(path, "over a kept file", {}, &error));
        EXPECT_EQ(error, EACCES);
        EXPECT_EQ(test::ReadFileBytes(path), "later");
        EXPECT_FALSE(fs::exists(PartialFilePath(path)));
    }
}

} // namespace
} // namespace orbisk
