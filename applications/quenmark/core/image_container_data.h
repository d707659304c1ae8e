#pragma once

#include "quenmark/core/tracked_points.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace review {
struct ImageRecord;
}

namespace quenmark {

class CQuenmarkDoc;
class DataTable;

// What an image window reads of its test beyond the review document: the
// control points and measured strain of the current image, and the folder
// its saved pictures go to.
class ImageContainerData
{
public:
    virtual ~ImageContainerData() = default;
    // Image pixels; empty when none were logged at the current image.
    virtual std::vector<TrackedPoint> GetControlPointsAtCurrentImage() const = 0;
    // The measured strain in % along the axis (0 x, 1 y) at the current image;
    // none without such a channel or without a data row for the image.
    virtual std::optional<double> GetStrainAtCurrentImage(int axis) const = 0;
    virtual std::filesystem::path GetTestFolder() const = 0;
};

// The data row recorded with an image: the first at or after the image's
// time, in the unit of the time channel. None without a time channel or row.
std::optional<size_t> DataRowAtImage(const DataTable& table, const review::ImageRecord& image);
// The image's value of the axis's measured strain channel in %.
std::optional<double> MeasuredStrainAtImage(const DataTable& table, const review::ImageRecord& image,
                                            int axis);

// The analysis program's test document as that data.
class TestImageContainerData final : public ImageContainerData
{
public:
    explicit TestImageContainerData(const CQuenmarkDoc& document) : m_Document(document) {}

    std::vector<TrackedPoint> GetControlPointsAtCurrentImage() const override;
    std::optional<double> GetStrainAtCurrentImage(int axis) const override;
    std::filesystem::path GetTestFolder() const override;

private:
    const CQuenmarkDoc& m_Document;
};

} // namespace quenmark
