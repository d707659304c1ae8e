/*
 * Checks the reading of both log layouts from sample folders and the step from an image's time to
 * a logged time. The image records are made from file names alone, so no image has to exist.
 */
#include "quenmark/core/tracked_points.h"
#include "review/image_record.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(TrackedPointsTest, MicroCompressionFileIsReadFirst)
{
    TrackedPoints points;
    ASSERT_TRUE(points.Read((orbisk::test::TestDataDir() / "logs_micro").string(), "Spec1"));
    EXPECT_EQ(points.GetTimeUnit(), TrackedPoints::kMilliseconds);
    ASSERT_EQ(points.GetAll().size(), 2u);
    const std::vector<TrackedPoint>* first = points.Find(1533);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ((*first)[0].x, 10); // the first line of a time wins
    EXPECT_EQ((*first)[0].y, 20);
    EXPECT_EQ(points.Find(2000)->size(), 1u);
    // A time that was not logged gives null, not an empty list.
    EXPECT_EQ(points.Find(1), nullptr);
}

TEST(TrackedPointsTest, BiaxialPairsAndCaseInsensitiveName)
{
    TrackedPoints points;
    ASSERT_TRUE(points.Read((orbisk::test::TestDataDir() / "logs_biaxial").string(), "Run1"));
    const std::vector<TrackedPoint>* pair = points.Find(12345);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->size(), 2u); // the trailing group of two values is dropped
    EXPECT_EQ((*pair)[1].x, 4);
    EXPECT_EQ((*pair)[1].value, 6);
    EXPECT_EQ(points.Find(13000)->size(), 1u);

    TrackedPoints none;
    // Neither file name opens for this test name, so Read() reports failure.
    EXPECT_FALSE(none.Read((orbisk::test::TestDataDir() / "logs_biaxial").string(), "Spec9"));
}

TEST(TrackedPointsTest, ImageKeys)
{
    TrackedPoints ms;
    ASSERT_TRUE(ms.Read((orbisk::test::TestDataDir() / "logs_micro").string(), "Spec1"));
    const review::ImageRecord seconds = review::ImageRecord::FromPath("Run1.000012.345.jpg", "Run1");
    const review::ImageRecord micro = review::ImageRecord::FromPath("Spec1.00001533.jpg", "Spec1");
    int64_t key = 0;
    ASSERT_TRUE(ms.ImageKey(seconds.time, seconds.timeMs, TrackedPoints::kSeconds, key));
    // The channel counts in seconds but the file's keys are milliseconds, so the image at 12.345 s
    // is looked up as 12345, not as 12.
    EXPECT_EQ(key, 12345);
    ASSERT_TRUE(ms.ImageKey(micro.time, micro.timeMs, TrackedPoints::kMilliseconds, key));
    EXPECT_EQ(key, 1533);
    EXPECT_NE(ms.Find(key), nullptr);
    // Unit 2 is neither milliseconds nor seconds, so there is no key.
    EXPECT_FALSE(ms.ImageKey(micro.time, micro.timeMs, 2, key));
}

} // namespace
} // namespace quenmark
