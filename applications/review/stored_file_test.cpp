/*
 * Checks that stored files survive a failed write and that missing folders are made only as asked.
 * The first test runs one sequence over three writers: a good write, a copy of its bytes in
 * memory, then a write to a disk that fills up. The second works on a real folder tree, and its
 * later steps need the folders made by earlier ones.
 */
#include "review/stored_file.h"

#include "review/object_data.h"
#include "review/tracking_runner.h"
#include "review/tracking_set_checks.h"
#include "review/tracking_set_file.h"

#include "testing/full_disk.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace review {
namespace {

namespace fs = std::filesystem;

// Each file a test's tracking keeps, rewritten on a disk that fills up part
// way: the earlier file stays byte for byte and no partial file is left.
TEST(StoredTrackingFiles, ARewriteOnAFullDiskKeepsTheEarlierFile)
{
    const orbisk::test::ScratchFolder scratch("stored_tracking_files");
    objectdata structure;
    structure.m_Points[1].m_Id = 1;
    TrackingSet set;
    set.name = "Grid";
    set.testFolder = scratch.Path().string();
    set.imageDir = (scratch.Path() / "Images").string();
    set.plainImageNames = true;
    set.sourceImage = "Run.0001.0.000.tif";
    set.structure = &structure;
    const std::string trackingSet = (scratch.Path() / "Grid.trk").string();
    const std::string result = TrackingResultPath(set, set.sourceImage);
    const struct
    {
        fs::path file;
        // An empty function means the ordinary write, so the writers below expect success exactly
        // when `write` is empty.
        std::function<void(const orbisk::FileWriteFunction&)> writeNext; // a changed file each time
    } writers[] = {
        {trackingSet,
         [&](const orbisk::FileWriteFunction& write) {
             // The content must differ from the last write, or a file that was wrongly replaced
             // would still equal the earlier one.
             set.searchX += 2;
             EXPECT_EQ(TrackingSetFileWrite(trackingSet, set, write), !write);
         }},
        {result,
         [&](const orbisk::FileWriteFunction& write) {
             structure.m_Points[1].m_X += 1;
             EXPECT_EQ(structure.SaveToFile(result, nullptr, write), !write);
         }},
        {scratch.Path() / "Grid_Coords.csv",
         [&](const orbisk::FileWriteFunction& write) {
             // From an empty list the first call adds Run.0002.1.000.tif and the second
             // Run.0003.1.000.tif, so the second export differs.
             set.targetImages.push_back("Run.000" + std::to_string(set.targetImages.size() + 2) +
                                        ".1.000.tif");
             ExportTrackingCoordinates(set, write);
         }},
    };
    for (const auto& writer : writers) {
        writer.writeNext({});
        const std::string earlier = orbisk::test::ReadFileBytes(writer.file);
        // A file of 8 bytes or fewer might fit on the disk below, and then nothing would fail.
        ASSERT_GT(earlier.size(), 8u) << writer.file;
        const orbisk::test::FullDisk disk(8);
        writer.writeNext(disk.Writer());
        EXPECT_EQ(orbisk::test::ReadFileBytes(writer.file), earlier) << writer.file;
        EXPECT_FALSE(fs::exists(orbisk::PartialFilePath(writer.file))) << writer.file;
    }
}

// A missing folder is made as far as the writer asks, and only then.
TEST(WriteStoredFile, MakesAMissingFolderAsFarAsAsked)
{
    const orbisk::test::ScratchFolder scratch("write_stored_file");
    const fs::path deep = scratch.Path() / "a" / "b" / "c.trk";
    // Neither "a" nor "a/b" exists, so making "a/b" alone fails and leaves nothing behind.
    EXPECT_FALSE(WriteStoredFile(deep, "text", MissingFolders::Last));
    EXPECT_FALSE(fs::exists(scratch.Path() / "a"));
    EXPECT_TRUE(WriteStoredFile(deep, "text", MissingFolders::All));
    EXPECT_EQ(orbisk::test::ReadFileBytes(deep), "text");
    // "a" is there from the write before, so only "d" has to be made.
    const fs::path next = scratch.Path() / "a" / "d" / "e.trk";
    EXPECT_TRUE(WriteStoredFile(next, "more", MissingFolders::Last));
    EXPECT_EQ(orbisk::test::ReadFileBytes(next), "more");
}

} // namespace
} // namespace review
