/*
 * Measures a specimen's width in one image, or in a list of named images for an export. Measure
 * clips the box, lets the overlay place the scan lines, and keeps the edge pairs, widths and mean.
 * ExportDilations runs Measure on a fresh tracker per image and writes the collected rows in one
 * go at the end.
 */
#include "quenmark/core/edge_tracker.h"

#include "images/image.h"
#include "quenmark/core/data_column_info.h"
#include "tracking/image_profile_analyzer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quenmark {
namespace {

// Columns summed on either side of a scan line, the line included.
constexpr int kStripWidth = 5;

// The row time in the time channel's unit.
double RowTime(const review::ImageRecord& record, int timeUnit)
{
    // Other units also get record.time, but the table has no time column for them unless they are
    // seconds.
    if (timeUnit == UnitMilliseconds)
        return static_cast<double>(record.timeMs);
    return record.time;
}

} // namespace

void EdgeTracker::SetBoundary(int left, int top, int right, int bottom)
{
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}

void EdgeTracker::Measure(const orbisk::Image& image)
{
    if (m_LineCount <= 0)
        return;
    // Only columns and rows the image has are scanned.
    const int lastColumn = static_cast<int>(image.m_Width) - 1;
    const int lastRow = static_cast<int>(image.m_Height) - 1;
    // For an image without columns lastColumn is -1; the inner max keeps std::clamp's upper bound
    // from falling below its lower one. A box from 150 to 260 on 200 columns becomes 150 to 199.
    const int left = std::clamp(std::min(m_Left, m_Right), 0, std::max(lastColumn, 0));
    const int right = std::clamp(std::max(m_Left, m_Right), 0, std::max(lastColumn, 0));
    const int top = std::clamp(std::min(m_Top, m_Bottom), 0, std::max(lastRow, 0));
    const int bottom = std::clamp(std::max(m_Top, m_Bottom), 0, std::max(lastRow, 0));
    if (right - left < kMinimumBoxSide || bottom - top < kMinimumBoxSide) {
        m_Overlay.Reset();
        return;
    }
    // Must come before the edge search, which takes its sample points and bottom row from the
    // overlay.
    m_Overlay.SetProfileBox(left, top, right, bottom, static_cast<uint32_t>(m_LineCount));
    m_Overlay.ClearEdgePairs();
    std::vector<orbisk::EdgePair> pairs = orbisk::ImageProfileFindLineEdges(
        image, m_Overlay.GetSamplePoints(), m_Overlay.m_Bottom, kStripWidth);
    double mean = 0;
    orbisk::ImageProfileLineWidths(pairs, 1.0, m_Widths, mean);
    // Without pairs there is no average, rather than a width of 0.
    m_Average = pairs.empty() ? std::nullopt : std::optional<double>(mean);
    // Moved last, because the widths and the check for an average still read the pairs.
    m_Overlay.SetEdgePairs(std::move(pairs));
}

DilationExportOutcome EdgeTracker::ExportDilations(const std::filesystem::path& path,
                                                   const std::vector<std::string>& names,
                                                   const DilationImageSource& images,
                                                   const std::atomic<bool>& cancel) const
{
    DilationExportOutcome outcome;
    std::vector<DilationRow> rows;
    for (const std::string& name : names) {
        // The outcome starts as Cancelled, so returning it as it stands reports the cancel.
        if (cancel)
            return outcome;
        const int index = review::FindImageContaining(images.images, name);
        std::unique_ptr<orbisk::Image> image;
        if (index >= 0 && images.load)
            image = images.load(images.images[static_cast<size_t>(index)]);
        if (!image) {
            outcome.missing.push_back(name);
            continue;
        }
        // Each image starts without results: one that cannot be measured gets an empty row,
        // never the widths of the image before it.
        EdgeTracker measuring;
        measuring.m_LineCount = m_LineCount;
        measuring.SetBoundary(m_Left, m_Top, m_Right, m_Bottom);
        measuring.Measure(*image);
        // An image was loaded, so index is known to be valid here.
        rows.push_back({RowTime(images.images[static_cast<size_t>(index)], images.timeUnit),
                        measuring.Widths(), measuring.Average()});
    }
    int error = 0;
    outcome.write =
        WriteExportFile(path, FormatDilationCsv(images.timeUnit, m_LineCount, rows), cancel, &error);
    if (outcome.write == ExportWrite::Failed)
        outcome.reason = std::strerror(error);
    return outcome;
}

} // namespace quenmark
