/*
 * Checks how times and display names are parsed from file names, then the list built from imported
 * paths and the one built from a recorded test in the test data folder. The recorded case also
 * joins the images to a data table to test sample lookup and stretch ratios.
 */
#include "review/review_image_list.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

namespace review {
namespace {

// The time comes from the two number fields before the extension, and what stands before them is
// dropped from the display name. A name without a leading number, such as "a.b.jpg", gives time 0
// and is displayed whole.
TEST(ImageRecordParseTest, TimeAndDisplayNameFromTheNameAlone)
{
    const struct
    {
        const char* name;
        double time;
        const char* display;
    } cases[] = {
        {"T.000012.500.jpg", 12.5, "000012.500.jpg"},
        {"Test001.0012.345.tif", 12.345, "0012.345.tif"},
        {"12.5.jpg", 12.5, "12.5.jpg"}, // two dots: the name's leading number
        {"a.b.jpg", 0, "a.b.jpg"},
        {"img001.jpg", 0, "img001.jpg"},
        {"picture", 0, "picture"},
    };
    for (const auto& c : cases) {
        ImageRecord record;
        record.ParseFileName(c.name);
        EXPECT_DOUBLE_EQ(record.time, c.time) << c.name;
        EXPECT_EQ(record.displayName, c.display) << c.name;
    }
}

TEST(ReviewImageListTest, ImportedImagesAreKeyedByFileName)
{
    ReviewImageList list;
    // Items 0 and 2 lie in different folders but have the same file name, so they compete for one
    // key in the name map.
    list.LoadImported({"/x/img001.jpg", "/x/img002.jpg", "/y/img001.jpg", "/x/T.000001.500.jpg"});
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.IndexOfDisplayName("img002.jpg"), 1);
    EXPECT_EQ(list.IndexOfDisplayName("img001.jpg"), 0); // the first of two equal names
    // A name must match as a whole; neither an ending here nor a beginning such as "img00" below
    // finds an image.
    EXPECT_EQ(list.IndexOfDisplayName("jpg"), -1);
    EXPECT_EQ(list.At(3)->displayName, "T.000001.500.jpg");
    EXPECT_DOUBLE_EQ(list.At(3)->time, 1.5);
    EXPECT_EQ(list.FindImageIndexExact("img002.jpg"), 1);
    EXPECT_EQ(list.FindImageIndexExact("img00"), -1);
}

TEST(ReviewImageListTest, RecordedImagesTimesAndSamples)
{
    ReviewImageList list;
    list.Load((orbisk::test::TestDataDir() / "images").string(), "Run1");
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.IndexOfDisplayName("000001.500.JPG"), 1);

    // 7 is not a possible answer for three images, so the checks show that both outputs are really
    // written.
    int first = 7;
    int last = 7;
    EXPECT_TRUE(list.FindImagesInTimeRange(1.5, 12.345, first, last)); // both ends included
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    // A range that ends before it starts contains no image.
    EXPECT_FALSE(list.FindImagesInTimeRange(12.345, 1.5, first, last));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);

    // Image 12.345 s takes the sample of key 123.
    ImageDataSamples samples;
    ASSERT_TRUE(samples.ReadDataTable((orbisk::test::TestDataDir() / "images/Run1Data.csv").string()));
    ASSERT_NE(list.GetImageDataSample(samples, 2), nullptr);
    EXPECT_DOUBLE_EQ(list.GetImageDataSample(samples, 2)->sizeX, 12000);
    EXPECT_EQ(list.GetImageDataSample(samples, 0), nullptr);
    // Index 3 is one past the last of the three images, while image 0 above is in the list but has
    // no sample.
    EXPECT_EQ(list.GetImageDataSample(samples, 3), nullptr);
    // Size 12000 over the size at 1.5 s gives 1.2, so that earlier sample has a size of 10000.
    EXPECT_DOUBLE_EQ(list.GetStretchRatio(samples, "000001.500.JPG", "000012.345.jpg", false), 1.2);
    EXPECT_DOUBLE_EQ(list.GetStretchRatio(samples, "000012.345.jpg", "000012.345.jpg", false), 1);
    EXPECT_DOUBLE_EQ(list.GetStretchRatio(samples, "000001.500.JPG", "000012.345.jpg", true),
                     1); // size 0 first
    EXPECT_DOUBLE_EQ(list.GetStretchRatio(samples, "000000.000.jpg", "000012.345.jpg", false),
                     0); // no sample
    // An unknown name gives the same 0 as a missing sample.
    EXPECT_DOUBLE_EQ(list.GetStretchRatio(samples, "nothing.jpg", "000012.345.jpg", false), 0);
}

} // namespace
} // namespace review
