#pragma once

#include "review/review_export_source.h"

namespace quenmark {

class CQuenmarkDoc;

// A test open in the analysis program as the point export sees it.
class QuenmarkExportSource final : public review::ReviewExportSource
{
public:
    explicit QuenmarkExportSource(CQuenmarkDoc& document) : m_Document(document) {}

    review::ReviewDocument& Review() override;
    review::TrackedStructures& Tracked() override;
    std::filesystem::path GetTestFolder() const override;
    // The file of the first image listed under the display name; the name itself when none is.
    std::string GetImageFileName(const std::string& displayName) const override;
    std::filesystem::path GetTrackingResultPath(const std::string& imageFileName) const override;

private:
    CQuenmarkDoc& m_Document;
};

} // namespace quenmark
