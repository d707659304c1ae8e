/*
 * Checks how image records take their times from file names, how a folder's images are listed and
 * looked up by time, and how tracked points read from log files are found again. The name test
 * works on made-up paths, while the list and point tests read folders under TESTDATA_DIR. The last
 * test joins the two sides: a record's time becomes the key with which its points are looked up.
 */
#include "quenmark/core/image_record.h"
#include "quenmark/core/tracked_points.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(ImageRecordTest, TimesOfBothNameForms)
{
    // The two name forms: seconds and milliseconds in separate fields ("000012.345" is 12.345 s),
    // or one field of milliseconds ("00001533" is 1.533 s). The first is displayed without the
    // test name, the second in full.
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
        // The test name is passed along because it may hold dots itself, as "My.Test" does, so the
        // first dot does not mark the start of the time.
        const ImageRecord r = ImageRecord::FromPath(std::filesystem::path("/tests/x") / c.name, c.test);
        EXPECT_DOUBLE_EQ(r.time, c.seconds) << c.name;
        EXPECT_EQ(r.timeMs, c.ms) << c.name;
        EXPECT_EQ(r.displayName, c.display) << c.name;
        EXPECT_EQ(r.fileName, c.name);
    }
}

TEST(ImageRecordTest, ListsTheTestsImagesOnly)
{
    const std::vector<ImageRecord> run1 = BuildImageList(TESTDATA_DIR "/images", "Run1");
    ASSERT_EQ(run1.size(), 3u); // not Run10, not the TIFF while JPEGs exist
    EXPECT_EQ(run1[0].fileName, "Run1.000000.000.jpg");
    EXPECT_EQ(run1[1].fileName, "Run1.000001.500.JPG");
    EXPECT_EQ(run1[2].fileName, "Run1.000012.345.jpg");
    // 1.2 s lies between the images at 0 and 1.5 s and gives the later one; 12.346 s is past the
    // last image and gives -1.
    EXPECT_EQ(FindImageAtTime(run1, 1.2, false), 1);
    EXPECT_EQ(FindImageAtTime(run1, 12.346, false), -1);
    // With the flag set the time is in milliseconds.
    EXPECT_EQ(FindImageAtTime(run1, 12345, true), 2);

    const std::vector<ImageRecord> spec = BuildImageList(TESTDATA_DIR "/images", "Spec1");
    ASSERT_EQ(spec.size(), 3u);
    EXPECT_EQ(spec[1].timeMs, 1533);
    EXPECT_EQ(spec[2].timeMs, 123456789);
    EXPECT_TRUE(BuildImageList(TESTDATA_DIR "/no_such_folder", "Run1").empty());
}

TEST(TrackedPointsTest, MicroCompressionFileIsReadFirst)
{
    TrackedPoints points;
    ASSERT_TRUE(points.Read(TESTDATA_DIR "/logs_micro", "Spec1"));
    EXPECT_EQ(points.GetTimeUnit(), TrackedPoints::kMilliseconds);
    ASSERT_EQ(points.GetAll().size(), 2u);
    const std::vector<TrackedPoint>* first = points.Find(1533);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ((*first)[0].x, 10); // the first line of a time wins
    EXPECT_EQ((*first)[0].y, 20);
    EXPECT_EQ(points.Find(2000)->size(), 1u);
    EXPECT_EQ(points.Find(1), nullptr);
}

TEST(TrackedPointsTest, BiaxialPairsAndCaseInsensitiveName)
{
    TrackedPoints points;
    ASSERT_TRUE(points.Read(TESTDATA_DIR "/logs_biaxial", "Run1"));
    const std::vector<TrackedPoint>* pair = points.Find(12345);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->size(), 2u); // the trailing group of two values is dropped
    EXPECT_EQ((*pair)[1].x, 4);
    EXPECT_EQ((*pair)[1].value, 6);
    EXPECT_EQ(points.Find(13000)->size(), 1u);

    TrackedPoints none;
    EXPECT_FALSE(none.Read(TESTDATA_DIR "/logs_biaxial", "Spec9"));
}

TEST(TrackedPointsTest, ImageKeys)
{
    TrackedPoints ms;
    ASSERT_TRUE(ms.Read(TESTDATA_DIR "/logs_micro", "Spec1"));
    const ImageRecord seconds = ImageRecord::FromPath("Run1.000012.345.jpg", "Run1");
    const ImageRecord micro = ImageRecord::FromPath("Spec1.00001533.jpg", "Spec1");
    int64_t key = 0;
    // The key comes out in milliseconds, the unit of these points, although kSeconds is passed.
    ASSERT_TRUE(ms.ImageKey(seconds.time, seconds.timeMs, TrackedPoints::kSeconds, key));
    EXPECT_EQ(key, 12345);
    ASSERT_TRUE(ms.ImageKey(micro.time, micro.timeMs, TrackedPoints::kMilliseconds, key));
    EXPECT_EQ(key, 1533);
    EXPECT_NE(ms.Find(key), nullptr);
    EXPECT_FALSE(ms.ImageKey(micro.time, micro.timeMs, 2, key));
}

} // namespace
} // namespace quenmark
