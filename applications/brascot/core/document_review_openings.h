#pragma once

#include "brascot/core/review_openings.h"

#include <functional>
#include <string>

namespace brascot {

class CBrascotApp;
class CBrascotDoc;

// The review openings on the application's documents: each opens a fresh
// document (its blank view first) and hands it the stored test; a document
// that could not open it goes again with its views.
class DocumentReviewOpenings final : public ReviewOpenings
{
public:
    explicit DocumentReviewOpenings(CBrascotApp& app) : m_App(app) {}

    void OpenForProtocolReview(const std::filesystem::path& testFile) override;
    void OpenForImageReview(const std::filesystem::path& testFile) override;
    void OpenImportedImages(const std::vector<std::string>& images,
                            const std::filesystem::path& folder) override;

private:
    void Open(const std::string& title, const std::function<bool(CBrascotDoc&)>& open);

    CBrascotApp& m_App;
};

} // namespace brascot
