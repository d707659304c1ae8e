/*
 * Answers the export's questions by forwarding them to the document, held by reference, which must
 * outlive this object. No answer is kept here, so a later call sees the document as it is then.
 */
#include "quenmark/core/quenmark_export_source.h"

#include "quenmark/core/quenmark_doc.h"

namespace quenmark {

review::ReviewDocument& QuenmarkExportSource::Review()
{
    return m_Document;
}

review::TrackedStructures& QuenmarkExportSource::Tracked()
{
    return m_Document.Tracked();
}

std::filesystem::path QuenmarkExportSource::GetTestFolder() const
{
    return m_Document.Test().GetLocation().testFolder;
}

std::string QuenmarkExportSource::GetImageFileName(const std::string& displayName) const
{
    const StoredTest& test = m_Document.Test();
    const auto found = test.GetImageIndexByName().find(displayName);
    // The sign is tested before the cast, which would turn -1 into a huge value. With three
    // images, index 2 passes and 3 falls back to the display name.
    if (found == test.GetImageIndexByName().end() || found->second < 0 ||
        static_cast<size_t>(found->second) >= test.GetImages().size())
        return displayName;
    return test.GetImages()[static_cast<size_t>(found->second)].fileName;
}

std::filesystem::path QuenmarkExportSource::GetTrackingResultPath(const std::string& imageFileName) const
{
    return m_Document.GetTrackingResultPathForImage(imageFileName);
}

} // namespace quenmark
