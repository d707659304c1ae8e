#include "quenmark/core/dilation_export.h"

#include "quenmark/core/data_column_info.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(DilationCsv, MissingWidthsAndAveragesAreEmptyFields)
{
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
    EXPECT_EQ(DilationExportMessages("/d/x.csv", outcome),
              (std::vector<std::string>{
                  "These images were not found and were left out of the export:\na.jpg\nb.jpg",
                  "The dilations could not be written to /d/x.csv:\nPermission denied"}));
    outcome.write = ExportWrite::Cancelled;
    EXPECT_TRUE(DilationExportMessages("/d/x.csv", outcome).empty());
}

} // namespace
} // namespace quenmark
