/*
 * Converts image names between file and display form, where imported images use one name for both,
 * and looks up files by partial text. With test Run1, "000002.000.jpg" becomes
 * "Run1.000002.000.jpg".
 */
#include "review/tracking_document.h"

#include "review/image_record.h"

namespace review {

std::string TrackingDocument::GetImageDisplayName(const std::string& fileName) const
{
    return ImportedImages() ? fileName : ImageDisplayName(fileName);
}

std::string TrackingDocument::GetImageFileName(const std::string& displayName) const
{
    return ImportedImages() ? displayName : TestName() + "." + displayName;
}

bool TrackingDocument::FindImageFileName(const std::string& text, std::string& fileName) const
{
    for (const std::string& name : ImageFileNames()) {
        if (name.find(text) != std::string::npos) {
            fileName = name;
            return true;
        }
    }
    return false;
}

} // namespace review
