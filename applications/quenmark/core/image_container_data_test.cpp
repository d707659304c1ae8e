/*
 * Checks the lookup from image time to row and strain on small tables read from text, including
 * images and tables that have no answer.
 */
#include "quenmark/core/image_container_data.h"

#include "quenmark/core/data_table.h"
#include "review/image_record.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

review::ImageRecord ImageAt(double seconds)
{
    review::ImageRecord image;
    image.time = seconds;
    image.timeMs = static_cast<int64_t>(seconds * 1000);
    return image;
}

TEST(ImageContainerDataTest, StrainOfTheRowRecordedWithTheImage)
{
    DataTable table;
    table.ReadText("Time_S,X_MeasuredStrain_%,Y_Force_N\n0,1,0\n1.5,5,0\n3,7,0\n", ',', {});
    // Rows stand at 0, 1.5 and 3 s; for 1.2 s the first row not earlier is index 1, whose strain
    // is 5.
    EXPECT_EQ(DataRowAtImage(table, ImageAt(1.2)), 1u);
    EXPECT_EQ(MeasuredStrainAtImage(table, ImageAt(1.2), 0), 5.0);
    EXPECT_EQ(MeasuredStrainAtImage(table, ImageAt(0), 0), 1.0);
    EXPECT_FALSE(MeasuredStrainAtImage(table, ImageAt(4), 0)); // after the last row
    EXPECT_FALSE(MeasuredStrainAtImage(table, ImageAt(1), 1)); // no strain in % along y

    DataTable untimed;
    // Without a time column even an image at 0 finds no row.
    untimed.ReadText("X_MeasuredStrain_%\n5\n", ',', {});
    EXPECT_FALSE(DataRowAtImage(untimed, ImageAt(0)));
}

} // namespace
} // namespace quenmark
