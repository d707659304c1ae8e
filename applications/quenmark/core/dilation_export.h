#pragma once

#include "quenmark/core/export_file.h"
#include "review/image_record.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class Image;
}

namespace quenmark {

class StoredTest;

// The test's images as the dilation export reaches them, from any thread:
// the image list the names are found in, the unit of the test's time channel
// (UnitCode; -1 without one) and a loader.
struct DilationImageSource
{
    std::vector<review::ImageRecord> images;
    int timeUnit = -1;
    // The image of a record, loaded afresh; null when it cannot be loaded.
    std::function<std::unique_ptr<orbisk::Image>(const review::ImageRecord& record)> load;
};

// The primary images of a stored test, each loaded afresh from its file.
DilationImageSource DilationImagesOf(const StoredTest& test);

// One image's row of the dilation table.
struct DilationRow
{
    double time = 0; // in the time channel's unit
    std::vector<double> widths;
    std::optional<double> average;
};

// The dilation table, CR LF lines: a time column when the time channel is in
// seconds ("Time (S)") or milliseconds ("Time (mS)"), one column per scan line
// ("Line Number n") and "Average Dilation". A row with fewer widths than lines
// leaves the rest empty; a row without an average leaves it empty.
std::string FormatDilationCsv(int timeUnit, int lineCount, const std::vector<DilationRow>& rows);

// What an export came to.
struct DilationExportOutcome
{
    ExportWrite write = ExportWrite::Cancelled;
    std::string reason;               // why the file could not be written
    std::vector<std::string> missing; // names that gave no image
};

// What the user is told after an export, one message each; none after a clean
// export or a cancelled one.
std::vector<std::string> DilationExportMessages(const std::filesystem::path& path,
                                                const DilationExportOutcome& outcome);

} // namespace quenmark
