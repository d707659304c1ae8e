/*
 * Hands a review to the exporters by forwarding to the CBrascotReview it holds by reference, so
 * that review must outlive this object. GetImagePath alone makes a choice of its own.
 */
#include "brascot/core/brascot_export_source.h"

#include "brascot/core/brascot_review.h"

namespace brascot {

review::ReviewDocument& BrascotExportSource::Review()
{
    return m_Review;
}

review::TrackedStructures& BrascotExportSource::Tracked()
{
    return m_Review.Tracked();
}

std::filesystem::path BrascotExportSource::GetTestFolder() const
{
    return m_Review.GetTestFolder();
}

std::string BrascotExportSource::GetImageFileName(const std::string& displayName) const
{
    return m_Review.GetImageFileName(displayName);
}

std::filesystem::path BrascotExportSource::GetTrackingResultPath(const std::string& imageFileName) const
{
    return m_Review.GetTrackingResultPath(imageFileName);
}

std::filesystem::path BrascotExportSource::GetImagePath(const std::string& imageFileName) const
{
    // Imported images keep the paths they came from.
    const review::ImageRecord* image =
        m_Review.Images().At(m_Review.Images().FindImageIndexExact(imageFileName));
    // A name missing from the image list falls back to the test's image folder, so the path
    // returned here is no proof that the file exists.
    return image ? std::filesystem::path(image->path) : m_Review.GetImageFolder() / imageFileName;
}

void BrascotExportSource::FillGraphFromImages(int first, int last, review::CSimpleGraph& graph) const
{
    m_Review.FillGraphFromImages(first, last, graph);
}

} // namespace brascot
