#include "review/tracking_document.h"

namespace review {

std::string TrackingDocument::GetImageDisplayName(const std::string& fileName) const
{
    if (ImportedImages())
        return fileName;
    size_t dot = fileName.size();
    for (int found = 0; found < 3; ++found) {
        if (dot == 0 || (dot = fileName.rfind('.', dot - 1)) == std::string::npos)
            return fileName;
    }
    return fileName.substr(dot + 1);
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
