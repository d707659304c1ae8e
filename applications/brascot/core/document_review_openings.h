#pragma once

#include "brascot/core/review_openings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace orbisk {
class Collection;
class CollectionFile;
} // namespace orbisk

namespace brascot {

class CBrascotApp;
class CBrascotDoc;

// A stored test's collection as every review reads it, as the machine that
// recorded it: 1, 0 (unreadable) or -2 (no hardware file), as
// CollectionFile::LoadRecorded answers.
int LoadStoredTest(orbisk::CollectionFile& file, std::unique_ptr<orbisk::Collection>& collection,
                   const std::filesystem::path& hardware, const std::filesystem::path& testFile);

// The review openings on the application's documents: each opens a fresh
// document (its blank view first) and hands it the stored test; a document
// that could not open it goes again with its views.
class DocumentReviewOpenings final : public ReviewOpenings
{
public:
    explicit DocumentReviewOpenings(CBrascotApp& app) : m_App(app) {}

    std::string ReviewRefusal(const std::filesystem::path& testFile, ReviewKind review) override;
    void OpenForProtocolReview(const std::filesystem::path& testFile) override;
    void OpenForImageReview(const std::filesystem::path& testFile) override;
    void OpenImportedImages(const std::vector<std::string>& images,
                            const std::filesystem::path& folder) override;

private:
    void Open(const std::string& title, const std::function<bool(CBrascotDoc&)>& open);

    CBrascotApp& m_App;
};

} // namespace brascot
