#include "brascot/core/document_review_openings.h"

#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"

namespace brascot {

void DocumentReviewOpenings::Open(const std::string& title, const std::function<bool(CBrascotDoc&)>& open)
{
    CBrascotDoc* document = m_App.NewDocument(title);
    if (document == nullptr)
        return;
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
