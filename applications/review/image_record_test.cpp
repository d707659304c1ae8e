/*
 * Checks how times and display names are read from file names, and how a folder's images are
 * listed, ordered and searched by time. The parsing tests work on names alone, while the listing
 * tests read the test data folder and one created in the temporary directory.
 */
#include "review/image_record.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace review {
namespace {

TEST(ImageRecordTest, TimesOfBothNameForms)
{
    // The stamp starts after the length of the test name, not at the first dot, so "My.Test" may
    // hold a dot itself. The display name counts dots from the end: the millisecond form has two,
    // too few for a cut, and keeps its whole name.
    const struct
    {
        const char* name;
        const char* test;
        double seconds;
        int64_t ms;
        const char* display;
    } cases[] = {
        {"Run1.000012.345.jpg", "Run1", 12.345, 12345, "000012.345.jpg"},
        {"Run1.000000.000.tif", "Run1", 0, 0, "000000.000.tif"},
        {"Spec1.00001533.jpg", "Spec1", 1.533, 1533, "Spec1.00001533.jpg"},
        // Past 8 digits the millisecond field still reads as an integer.
        {"Spec1.123456789.jpg", "Spec1", 123456.789, 123456789, "Spec1.123456789.jpg"},
        {"Spec1.1234567890123.jpg", "Spec1", 1234567890.123, 1234567890123, "Spec1.1234567890123.jpg"},
        {"My.Test.000001.250.jpg", "My.Test", 1.25, 1250, "000001.250.jpg"},
    };
    for (const auto& c : cases) {
        const ImageRecord r = ImageRecord::FromPath(std::filesystem::path("/tests/x") / c.name, c.test);
        EXPECT_DOUBLE_EQ(r.time, c.seconds) << c.name;
        EXPECT_EQ(r.timeMs, c.ms) << c.name;
        EXPECT_EQ(r.displayName, c.display) << c.name;
        EXPECT_EQ(r.fileName, c.name);
    }
}

TEST(ImageRecordTest, AStampBeyondTheMillisecondsOrNegativeHasNoTime)
{
    // "1.5e300" holds a dot and is read as seconds, too many for int64 milliseconds. "-1" has no
    // dot and is read as milliseconds; were it accepted, timeMs would still be -1, and the time of
    // -0.001 would give it away.
    for (const char* name : {"Run1.1.5e300.jpg", "Run1.-89.jpg", "Run1.-1.jpg", "Run1.-000001.500.jpg"}) {
        const ImageRecord r = ImageRecord::FromPath(std::filesystem::path("/tests/x") / name, "Run1");
        EXPECT_EQ(r.time, -1) << name;
        EXPECT_EQ(r.timeMs, -1) << name;
    }
    ImageRecord r;
    // An imported image's name: 1e10 s still has its milliseconds, 1e300 s has none.
    r.ParseFileName("x.10000000000.000.jpg");
    EXPECT_DOUBLE_EQ(r.time, 1e10);
    EXPECT_EQ(r.timeMs, 10000000000000);
    // The record still holds the 1e10 s of the name before, so this also checks that a failed
    // parse overwrites both fields.
    for (const char* name : {"x.1e300.000.jpg", "x.-5.000.jpg"}) {
        r.ParseFileName(name);
        EXPECT_EQ(r.time, -1) << name;
        EXPECT_EQ(r.timeMs, -1) << name;
    }
}

TEST(ImageRecordTest, ListsTheTestsImagesOnly)
{
    const std::vector<ImageRecord> run1 =
        BuildImageList((orbisk::test::TestDataDir() / "images").string(), "Run1");
    ASSERT_EQ(run1.size(), 3u); // not Run10, not the TIFF while JPEGs exist
    EXPECT_EQ(run1[0].fileName, "Run1.000000.000.jpg");
    EXPECT_EQ(run1[1].fileName, "Run1.000001.500.JPG");
    EXPECT_EQ(run1[2].fileName, "Run1.000012.345.jpg");
    // The times are 0, 1.5 and 12.345 s: the first at or after 1.2 is 1.5, none reaches 12.346,
    // and an equal time counts.
    EXPECT_EQ(FindImageAtTime(run1, 1.2, false), 1);
    EXPECT_EQ(FindImageAtTime(run1, 12.346, false), -1);
    EXPECT_EQ(FindImageAtTime(run1, 12345, true), 2);

    const std::vector<ImageRecord> spec =
        BuildImageList((orbisk::test::TestDataDir() / "images").string(), "Spec1");
    ASSERT_EQ(spec.size(), 3u);
    EXPECT_EQ(spec[1].timeMs, 1533);
    EXPECT_EQ(spec[2].timeMs, 123456789);
    // A folder that can't be opened gives an empty list, not an exception, because the directory
    // iterator reports through an error code.
    EXPECT_TRUE(BuildImageList((orbisk::test::TestDataDir() / "no_such_folder").string(), "Run1").empty());
}

TEST(ImageRecordTest, ListsImagesInTheByteOrderOfTheirNames)
{
    // Digits before capitals before small letters, shorter names first,
    // numbers as text: the order a folder's paths have.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("image_record_order_" + std::to_string(::getpid()));
    // The process id keeps runs at the same time apart; files left under the same id would
    // otherwise be listed too.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<std::string> sorted = {"Run1.10.jpg", "Run1.9.jpg", "Run1.A.jpg",     "Run1.B.1.jpg",
                                             "Run1.B.jpg",  "Run1.a.jpg", "Run1.a.jpg.jpg", "run1.0.jpg"};
    // Created last name first, so that a listing in order of creation would fail.
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
        std::ofstream(folder / *name) << "x";
    std::vector<std::string> listed;
    for (const ImageRecord& image : BuildImageList(folder, "Run1")) {
        listed.push_back(image.fileName);
        EXPECT_EQ(image.path, (folder / image.fileName).string());
    }
    EXPECT_EQ(listed, sorted);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace review
