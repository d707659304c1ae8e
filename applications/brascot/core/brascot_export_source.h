#pragma once

#include "review/review_export_source.h"

namespace brascot {

class CBrascotReview;

// The review of a stored test as the point export and the movie see it.
class BrascotExportSource final : public review::ReviewMovieSource
{
public:
    explicit BrascotExportSource(CBrascotReview& review) : m_Review(review) {}

    review::ReviewDocument& Review() override;
    review::TrackedStructures& Tracked() override;
    std::filesystem::path GetTestFolder() const override;
    std::string GetImageFileName(const std::string& displayName) const override;
    std::filesystem::path GetTrackingResultPath(const std::string& imageFileName) const override;
    std::filesystem::path GetImagePath(const std::string& imageFileName) const override;
    void FillGraphFromImages(int first, int last, review::CSimpleGraph& graph) const override;

private:
    CBrascotReview& m_Review;
};

} // namespace brascot
