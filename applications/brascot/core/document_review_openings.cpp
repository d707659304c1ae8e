/*
 * Opens stored tests and imported images for review, each in a document of its own. ReviewRefusal
 * loads the test into a temporary collection and answers with the text to show, empty when the
 * review can go ahead; it creates no document. The three public opening methods differ only in the
 * title and the document call they pass to Open, which creates the document, runs the call and
 * discards the document when the call reports failure.
 */
#include "brascot/core/document_review_openings.h"

#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "collections/collection.h"
#include "collections/collection_file.h"

#include <fstream>

namespace brascot {

int LoadStoredTest(orbisk::CollectionFile& file, std::unique_ptr<orbisk::Collection>& collection,
                   const std::filesystem::path& hardware, const std::filesystem::path& testFile)
{
    std::string token;
    return file.LoadRecorded(collection, hardware, testFile, token);
}

std::string DocumentReviewOpenings::ReviewRefusal(const std::filesystem::path& testFile, ReviewKind review)
{
    const std::string refused = "The test cannot be opened for review:\n" + testFile.string() + "\n\n";
    // The temporary stream only tests that the file opens for reading, which gives this case its
    // own message before the loader runs.
    if (!std::ifstream(testFile))
        return refused + "The file cannot be read.";
    orbisk::CollectionFile file;
    std::unique_ptr<orbisk::Collection> collection;
    const int loaded = LoadStoredTest(file, collection, m_App.GetHardwareFilePath(), testFile);
    // Both conditions count: a result of 1 without a collection falls through to the refusals
    // below.
    if (loaded == 1 && collection) {
        // The protocol review's stage view holds a planar biaxial test's sets;
        // a micro-compression test runs its template's sets and has no such view.
        if (review == ReviewKind::Protocol && collection->m_Type == orbisk::kMicroCompressionCollectionType)
            return refused + "It is a micro-compression test: the protocol review shows the sets of a planar "
                             "biaxial test.";
        return {};
    }
    if (loaded == -2)
        return refused + "The hardware file cannot be read:\n" + m_App.GetHardwareFilePath().string();
    const std::string findings = file.GetFindingsMessage();
    // The findings take precedence; the failure reason stands in only when there are none.
    return refused + (findings.empty() ? file.GetFailureReason() : findings);
}

void DocumentReviewOpenings::Open(const std::string& title, const std::function<bool(CBrascotDoc&)>& open)
{
    CBrascotDoc* document = m_App.NewDocument(title);
    if (document == nullptr)
        return;
    // The toolbar calls below are reached only after a successful open.
    if (!open(*document)) {
        m_App.DiscardDocument(*document);
        return;
    }
    // The review toolbar serves the image review only; no review drives the machine.
    AppWindows* windows = m_App.Windows();
    windows->ShowReviewToolbar(document->m_nOpenMode == 2);
    windows->ShowMachineToolbar(false);
}

void DocumentReviewOpenings::OpenForProtocolReview(const std::filesystem::path& testFile)
{
    // Capturing the path by reference is sound because Open runs the callback before it returns.
    Open(testFile.filename().string(),
         [&testFile](CBrascotDoc& document) { return document.OpenForProtocolReview(testFile) == 1; });
}

void DocumentReviewOpenings::OpenForImageReview(const std::filesystem::path& testFile)
{
    Open(testFile.filename().string(),
         [&testFile](CBrascotDoc& document) { return document.OpenForImageReview(testFile); });
}

void DocumentReviewOpenings::OpenImportedImages(const std::vector<std::string>& images,
                                                const std::filesystem::path& folder)
{
    Open(folder.filename().string(),
         [&images](CBrascotDoc& document) { return document.OpenImportedImages(images) == 1; });
}

} // namespace brascot
