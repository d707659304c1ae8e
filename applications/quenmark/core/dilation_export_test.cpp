/*
 * Pins the text of the dilation table, the messages after an export and the image source made from
 * a stored test. The first two tests work on values written out here, while the last reads a test
 * folder and loads a picture from it.
 */
#include "quenmark/core/dilation_export.h"

#include "images/image.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/stored_test.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(DilationCsv, MissingWidthsAndAveragesAreEmptyFields)
{
    // Numbers come out with six significant digits, so 10000010.125 is written as 1e+07 and
    // 1234567 as 1.23457e+06. The first row has two widths for three lines, which leaves an empty
    // field before its average; the second has neither widths nor an average.
    const std::vector<DilationRow> rows = {
        {2.5, {20.25, 1e7}, 10000010.125}, {3, {}, std::nullopt}, {1234567, {7}, 7}};
    EXPECT_EQ(FormatDilationCsv(UnitSeconds, 3, rows),
              "Time (S),Line Number 1,Line Number 2,Line Number 3,Average Dilation\r\n"
              "2.5,20.25,1e+07,,1e+07\r\n"
              "3,,,,\r\n"
              "1.23457e+06,7,,,7\r\n");
    // Other units have no time column; no lines leave only the average.
    EXPECT_EQ(FormatDilationCsv(UnitMinutes, 0, {{4, {}, 5}}), "Average Dilation\r\n5\r\n");
}

TEST(DilationCsv, MessagesAfterAnExport)
{
    DilationExportOutcome outcome;
    outcome.write = ExportWrite::Written;
    EXPECT_TRUE(DilationExportMessages("/d/x.csv", outcome).empty());
    outcome.missing = {"a.jpg", "b.jpg"};
    outcome.write = ExportWrite::Failed;
    outcome.reason = "Permission denied";
    // The missing names come first and the write failure second, as separate messages.
    EXPECT_EQ(DilationExportMessages("/d/x.csv", outcome),
              (std::vector<std::string>{
                  "These images were not found and were left out of the export:\na.jpg\nb.jpg",
                  "The dilations could not be written to /d/x.csv:\nPermission denied"}));
    // The names and the reason are still set here, so the empty result comes from the cancel
    // alone.
    outcome.write = ExportWrite::Cancelled;
    EXPECT_TRUE(DilationExportMessages("/d/x.csv", outcome).empty());
}

TEST(DilationImagesOf, AStoredTest)
{
    orbisk::HeadlessUiService ui;
    StoredTest test;
    StoredTestLocation location;
    location.testFolder = (orbisk::test::TestDataDir() / "OtherPlatformTest").string();
    location.testName = "Run1";
    test.ReadTestFolder(location, ui);
    const DilationImageSource source = DilationImagesOf(test);
    ASSERT_EQ(source.images.size(), 3u);
    EXPECT_EQ(source.images[1].displayName, "000001.000.jpg");
    EXPECT_EQ(source.timeUnit, test.GetDataTable().FindChannelByKind(ChannelTime).unit);
    // The fixture's images are plain grey 8 x 8 pictures.
    const auto image = source.load(source.images[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_Width, 8u);
    EXPECT_EQ(image->m_Height, 8u);
}

} // namespace
} // namespace quenmark
