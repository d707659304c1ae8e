/*
 * Writes small data tables to a scratch folder, reads them back and compares the samples, mostly
 * by their key in tenths of a second. The tables cover column choice, quoting, short and long
 * lines, and times that have no key. The rounding of the key and the stretch ratio need no file
 * and are tested directly.
 */
#include "review/image_data_samples.h"

#include "images/test_scratch_folder.h"
#include "platform/csv_fields.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace review {
namespace {

class ImageDataSamplesTest : public orbisk::ScratchFolder
{
protected:
    // Writes the text to a file and reads it into a new object, so nothing carries over from an
    // earlier table. Binary mode keeps the line ends exactly as the test gives them.
    ImageDataSamples Read(const std::string& text)
    {
        const std::string path = Path("TData.csv");
        std::ofstream(path, std::ios::binary) << text;
        ImageDataSamples samples;
        EXPECT_TRUE(samples.ReadDataTable(path));
        return samples;
    }
};

TEST_F(ImageDataSamplesTest, ReadsTheNamedColumnsOfEachLine)
{
    const ImageDataSamples samples = Read("Time_S,XForce_mN,YForce_mN,XSize_um,YSize_um\r\n"
                                          "0.5,12.5,-3,10234.9,8000\r\n"
                                          "1.02,1,1,1,1\r\n"
                                          "1.04,2,2,2,2\r\n"
                                          "1.05,3,3,3,3\r\n");
    // Four lines give three samples, at keys 5, 10 and 11; 1.05 s is 10.5 tenths and rounds up to
    // 11.
    ASSERT_EQ(samples.GetSamples().size(), 3u);
    const ImageDataSample* first = samples.Find(0.5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->timeKey, 5);
    EXPECT_DOUBLE_EQ(first->forceX, 12.5);
    EXPECT_DOUBLE_EQ(first->forceY, -3);
    EXPECT_DOUBLE_EQ(first->time, 0.5);
    EXPECT_DOUBLE_EQ(first->sizeX, 10234); // micrometres to the whole number
    EXPECT_DOUBLE_EQ(first->sizeY, 8000);
    // 1.02 s and 1.04 s share the tenth 10: the first line stays.
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(10).forceX, 1);
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(11).forceX, 3);
}

// A set name is quoted where it holds a comma or a quote, as the runs write it.
TEST_F(ImageDataSamplesTest, ASetNameHoldingACommaOrAQuoteKeepsTheColumns)
{
    // Without the quotes the comma inside the set name would count as a separator and move the
    // time and the forces one column on.
    const ImageDataSamples samples =
        Read("SetName,Time_S,XForce_mN,YForce_mN\n" + orbisk::CsvField("Main, 37C") + ",0.5,12.5,-3\n" +
             orbisk::CsvField("5\", \"") + ",1,1,2\n");
    ASSERT_EQ(samples.GetSamples().size(), 2u);
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(5).forceX, 12.5);
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(5).forceY, -3);
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(10).forceX, 1);
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(10).forceY, 2);
}

TEST_F(ImageDataSamplesTest, ColumnChoiceAndLineLengths)
{
    // The rightmost of two force columns wins; millimetres and degrees keep their fraction.
    ImageDataSamples samples = Read("Time_S,Force_N,Size_mm,Primary_Force_N,Rotate_Rotation_deg\n"
                                    "0.1,1,5.75,2,12.5\n"
                                    "0.2,3\n"                  // short: the rest reads 0
                                    "0.3,4,6.25,5,1.5,99,98\n" // long: the surplus is ignored
                                    "0.4,6,7,8,9\n");
    ASSERT_EQ(samples.GetSamples().size(), 4u);
    // Force_N holds 1 and Primary_Force_N holds 2; the column further right is the one read.
    const ImageDataSample& first = samples.GetSamples().at(1);
    EXPECT_DOUBLE_EQ(first.forceX, 2);
    EXPECT_DOUBLE_EQ(first.sizeX, 5.75);
    EXPECT_DOUBLE_EQ(first.sizeY, 12.5);
    const ImageDataSample& shortLine = samples.GetSamples().at(2);
    // The line "0.2,3" does fill Force_N, but the chosen column is Primary_Force_N, which it does
    // not reach. There is no fallback to the other column, so the force is 0.
    EXPECT_DOUBLE_EQ(shortLine.forceX, 0);
    EXPECT_DOUBLE_EQ(shortLine.sizeX, 0);
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(3).forceX, 5);
    // The surplus fields of the line before must not shift this one: its force is still the fourth
    // field and its angle the fifth.
    const ImageDataSample& afterLong = samples.GetSamples().at(4);
    EXPECT_DOUBLE_EQ(afterLong.time, 0.4);
    EXPECT_DOUBLE_EQ(afterLong.forceX, 8);
    EXPECT_DOUBLE_EQ(afterLong.sizeY, 9);

    // Without a time column every line has key 0: the first is kept.
    samples = Read("XForce_mN,YForce_mN\n7,8\n9,10\n");
    // Both lines read time 0 and so share key 0, and the second is dropped.
    ASSERT_EQ(samples.GetSamples().size(), 1u);
    EXPECT_DOUBLE_EQ(samples.GetSamples().at(0).forceX, 7);
}

TEST_F(ImageDataSamplesTest, MissingFileKeepsTheSamples)
{
    ImageDataSamples samples = Read("Time_S,XForce_mN\n1,2\n");
    EXPECT_FALSE(samples.ReadDataTable(Path("none.csv")));
    // The earlier sample is still there, because the samples are replaced only after the file has
    // opened.
    EXPECT_EQ(samples.GetSamples().size(), 1u);
}

TEST_F(ImageDataSamplesTest, LinesWithoutATestTimeAreLeftOutAndCounted)
{
    // The capture has to exist before the table is read, as the message is logged during the read.
    orbisk::test::LogCapture log;
    const ImageDataSamples samples = Read("Time_S,XForce_mN\n"
                                          "3e9,1\n"
                                          "nan,2\n"
                                          "-inf,3\n"
                                          "0.5,4\n"
                                          "214748364.7,5\n");
    // 3e9 s would need key 30000000000, beyond an int, and nan and -inf have no key either. That
    // refuses three of the five lines.
    ASSERT_EQ(samples.GetSamples().size(), 2u);
    EXPECT_DOUBLE_EQ(samples.Find(0.5)->forceX, 4);
    EXPECT_DOUBLE_EQ(samples.Find(214748364.7)->forceX, 5); // the last key an int holds
    // One message carries the total for the table instead of one message per line.
    EXPECT_EQ(log.Count("3 lines left out, their time is no test time"), 1u) << log.Text();
    // An image whose time has no key has no sample: its forces stay empty.
    for (double seconds : {1e10, 3e9, std::nan(""), -1e300})
        EXPECT_EQ(samples.Find(seconds), nullptr) << seconds;
}

TEST(ImageDataTimeKeyTest, RoundsToTheNearestTenth)
{
    EXPECT_EQ(ImageDataTimeKey(12.34), 123);
    // 12.35 s is 123.5 tenths, and a half goes up.
    EXPECT_EQ(ImageDataTimeKey(12.35), 124);
    EXPECT_EQ(ImageDataTimeKey(0), 0);
    EXPECT_EQ(ImageDataTimeKey(214748364.8), std::nullopt);
}

TEST(StretchRatioTest, SizesOfTwoSamples)
{
    // The values follow the member order, so the fourth and fifth are the first and second size.
    const ImageDataSample a{0, 0, 0, 100, 0, 0};
    const ImageDataSample b{0, 0, 0, 150, 40, 0};
    EXPECT_DOUBLE_EQ(StretchRatio(&a, &b, false), 1.5);
    EXPECT_DOUBLE_EQ(StretchRatio(&a, &a, false), 1);
    // The second size goes from 0 to 40, which gives 1 instead of a division by zero.
    EXPECT_DOUBLE_EQ(StretchRatio(&a, &b, true), 1); // the first size is 0
    EXPECT_DOUBLE_EQ(StretchRatio(&a, nullptr, false), 0);
}

} // namespace
} // namespace review
