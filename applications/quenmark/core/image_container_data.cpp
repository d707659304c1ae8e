/*
 * Looks up what the data table recorded for an image and answers for the document's current image.
 * The free functions go from image time to row, then from row to the strain cell; the class picks
 * the image and the table and hands them over. A failed lookup at any step ends as an empty
 * optional, so callers need no error codes.
 */
#include "quenmark/core/image_container_data.h"

#include "quenmark/core/data_table.h"
#include "quenmark/core/quenmark_doc.h"

#include <cmath>

namespace quenmark {

std::optional<size_t> DataRowAtImage(const DataTable& table, const review::ImageRecord& image)
{
    const DataColumnInfo time = table.FindChannelByKind(ChannelTime);
    if (time.column < 0)
        return std::nullopt;
    // Both sides of the search must be in the channel's unit: an image at 1.5 s is looked up as
    // 1500 in a millisecond channel and as 1.5 otherwise.
    const double imageTime = time.unit == UnitMilliseconds ? static_cast<double>(image.timeMs) : image.time;
    const int row = table.FindRowAtValue(imageTime, time.column);
    if (row < 0)
        return std::nullopt;
    return static_cast<size_t>(row);
}

std::optional<double> MeasuredStrainAtImage(const DataTable& table, const review::ImageRecord& image,
                                            int axis)
{
    const DataColumnInfo strain = table.FindChannelByAxisKindUnit(axis, ChannelMeasuredStrain, UnitPercent);
    if (strain.column < 0)
        return std::nullopt;
    const std::optional<size_t> row = DataRowAtImage(table, image);
    if (!row)
        return std::nullopt;
    const std::span<const double> values = table.GetRow(*row);
    const auto column = static_cast<size_t>(strain.column);
    // A row too short for the column, or a NaN or infinite cell, counts as no strain.
    if (column >= values.size() || !std::isfinite(values[column]))
        return std::nullopt;
    return values[column];
}

std::vector<TrackedPoint> TestImageContainerData::GetControlPointsAtCurrentImage() const
{
    const std::vector<TrackedPoint>* points =
        m_Document.Test().GetTrackedPointsForImage(m_Document.GetCurrentImage());
    // The caller gets its own copy, and a null pointer becomes an empty list.
    return points ? *points : std::vector<TrackedPoint>();
}

std::optional<double> TestImageContainerData::GetStrainAtCurrentImage(int axis) const
{
    const int current = m_Document.GetCurrentImage();
    const std::vector<review::ImageRecord>& images = m_Document.Test().GetImages();
    if (current < 0 || static_cast<size_t>(current) >= images.size())
        return std::nullopt;
    return MeasuredStrainAtImage(m_Document.Test().GetDataTable(), images[static_cast<size_t>(current)],
                                 axis);
}

std::filesystem::path TestImageContainerData::GetTestFolder() const
{
    return m_Document.Test().GetLocation().testFolder;
}

} // namespace quenmark
