/*
 * Supplies what surrounds the measuring in a dilation export: the images and their loader
 * beforehand, the table text from the measured rows, and the messages for the user afterwards. The
 * time unit taken from the test goes on to the formatter, where it decides whether there is a time
 * column. No state is kept between calls.
 */
#include "quenmark/core/dilation_export.h"

#include "images/image.h"
#include "images/image_loader.h"
#include "platform/number_text.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/stored_test.h"

namespace quenmark {
namespace {

// The time column's heading; empty when the table has none.
std::string TimeHeading(int timeUnit)
{
    switch (timeUnit) {
    case UnitSeconds:
        return "Time (S)";
    case UnitMilliseconds:
        return "Time (mS)";
    default:
        return {};
    }
}

} // namespace

DilationImageSource DilationImagesOf(const StoredTest& test)
{
    DilationImageSource source;
    source.images = test.GetImages();
    source.timeUnit = test.GetDataTable().FindChannelByKind(ChannelTime).unit;
    // Captures nothing, and the image list is the source's own vector, so the source does not
    // refer back to the test.
    source.load = [](const review::ImageRecord& record) {
        std::unique_ptr<orbisk::Image> image;
        // Whatever a failed load left behind is dropped, so null is the one sign of failure.
        if (orbisk::CImageLoader().LoadImage(image, record.path) != orbisk::CImageLoader::kOk)
            image.reset();
        return image;
    };
    return source;
}

std::string FormatDilationCsv(int timeUnit, int lineCount, const std::vector<DilationRow>& rows)
{
    const std::string timeHeading = TimeHeading(timeUnit);
    // A negative count becomes 0 before the cast; -1 as size_t would be a huge number of columns.
    const size_t lines = lineCount > 0 ? static_cast<size_t>(lineCount) : 0;
    std::string text;
    if (!timeHeading.empty())
        text += timeHeading + ",";
    for (size_t n = 1; n <= lines; ++n)
        text += "Line Number " + std::to_string(n) + ",";
    text += "Average Dilation\r\n";
    for (const DilationRow& row : rows) {
        if (!timeHeading.empty())
            text += orbisk::FormatGeneral(row.time) + ",";
        // Runs over the heading's lines, not the row's widths, to keep the columns aligned: one
        // width for three lines gives "7,,,", and surplus widths are dropped.
        for (size_t n = 0; n < lines; ++n) {
            if (n < row.widths.size())
                text += orbisk::FormatGeneral(row.widths[n]);
            text += ",";
        }
        if (row.average)
            text += orbisk::FormatGeneral(*row.average);
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> DilationExportMessages(const std::filesystem::path& path,
                                                const DilationExportOutcome& outcome)
{
    std::vector<std::string> messages;
    // A cancelled export stays silent even if names had already been found missing.
    if (outcome.write == ExportWrite::Cancelled)
        return messages;
    if (!outcome.missing.empty()) {
        std::string text = "These images were not found and were left out of the export:";
        for (const std::string& name : outcome.missing)
            text += "\n" + name;
        messages.push_back(text);
    }
    if (outcome.write == ExportWrite::Failed)
        messages.push_back("The dilations could not be written to " + path.string() + ":\n" + outcome.reason);
    return messages;
}

} // namespace quenmark
