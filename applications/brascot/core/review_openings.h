#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brascot {

// Where the review commands hand over: opening a stored test for protocol or
// image review, or a list of images, each in a new document. The review's
// openings implement it; without them those commands stay off.
class ReviewOpenings
{
public:
    virtual ~ReviewOpenings() = default;
    virtual void OpenForProtocolReview(const std::filesystem::path& testFile) = 0;
    virtual void OpenForImageReview(const std::filesystem::path& testFile) = 0;
    // The images (full paths) and the folder they were taken from.
    virtual void OpenImportedImages(const std::vector<std::string>& images,
                                    const std::filesystem::path& folder) = 0;
};

// The images an import takes from a selection: the images the review loads
// (TIFF, JPEG, PNG, BMP by extension, any letter case), a folder giving its
// own (not its subfolders'), by name; other files are left out.
std::vector<std::string> ImportImageList(const std::vector<std::string>& selection);

} // namespace brascot
