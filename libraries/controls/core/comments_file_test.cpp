#include "controls/core/comments_file.h"

#include "images/test_scratch_folder.h"
#include "testing/full_disk.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace controls {
namespace {

class CommentsFileTest : public orbisk::ScratchFolder
{
protected:
    std::filesystem::path Write(const std::string& bytes)
    {
        const std::filesystem::path path = m_Folder / "T_Comments.log";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(CommentsFileTest, LinesReadAndSaveWithCrLf)
{
    const struct
    {
        const char* bytes;
        const char* text;
    } cases[] = {{"a\r\nb", "a\r\nb\r\n"}, {"a\nb\n", "a\r\nb\r\n"}, {"", ""}, {"\r\n\r\n", "\r\n\r\n"}};
    for (const auto& c : cases) {
        const std::filesystem::path path = Write(c.bytes);
        const std::string text = LoadCommentsFile(path);
        EXPECT_EQ(text, c.text) << c.bytes;
        ASSERT_TRUE(SaveCommentsFile(path, text));
        EXPECT_EQ(orbisk::test::ReadFileBytes(path), c.text) << c.bytes;
    }
    // Bare LFs of an edit are written as CR LF; a stray CR goes.
    const std::filesystem::path path = m_Folder / "New_Comments.log";
    ASSERT_TRUE(SaveCommentsFile(path, "x\ny\r\rz"));
    EXPECT_EQ(orbisk::test::ReadFileBytes(path), "x\r\nyz");
    EXPECT_FALSE(std::filesystem::exists(orbisk::PartialFilePath(path)));
}

TEST_F(CommentsFileTest, MissingFileIsEmptyAndAnUnwritableOneFails)
{
    EXPECT_EQ(LoadCommentsFile(m_Folder / "none.log"), "");
    EXPECT_FALSE(SaveCommentsFile(m_Folder / "no folder" / "T_Comments.log", "a"));
    // Windows-1252 text from the other platform reads as UTF-8.
    EXPECT_EQ(LoadCommentsFile(Write("5 \xb5m")), "5 \xc2\xb5m\r\n");
}

// Comments saved on a disk that fills up before or part way through the new
// text: the comments saved before stay byte for byte and nothing else is left.
TEST_F(CommentsFileTest, ASaveOnAFullDiskKeepsTheEarlierComments)
{
    const std::filesystem::path path = Write("earlier\r\n");
    for (const size_t room : {size_t{0}, size_t{6}}) {
        const orbisk::test::FullDisk disk(room);
        EXPECT_FALSE(SaveCommentsFile(path, "new comments\nof two lines", disk.Writer())) << room;
        EXPECT_EQ(orbisk::test::ReadFileBytes(path), "earlier\r\n") << room;
        const std::vector<std::filesystem::path> left(std::filesystem::directory_iterator(m_Folder), {});
        EXPECT_EQ(left, std::vector<std::filesystem::path>{path}) << room;
    }
}

} // namespace
} // namespace controls
