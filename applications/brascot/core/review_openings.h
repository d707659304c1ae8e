#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brascot {

// The review a stored test is opened for: its protocol (the stage view's
// sets) or its images.
enum class ReviewKind
{
    Protocol,
    Images
};

// Where the review commands hand over: opening a stored test for protocol or
// image review, or a list of images, each in a new document. The review's
// openings implement it; without them those commands stay off.
class ReviewOpenings
{
public:
    virtual ~ReviewOpenings() = default;
    // Why a stored test cannot be opened for the review (its file or its
    // collection cannot be read, or the review does not show its kind of
    // test), found before anything open is closed; empty when it can.
    virtual std::string ReviewRefusal(const std::filesystem::path&, ReviewKind) { return {}; }
    virtual void OpenForProtocolReview(const std::filesystem::path& testFile) = 0;
    virtual void OpenForImageReview(const std::filesystem::path& testFile) = 0;
    // The images (full paths) and the folder they were taken from.
    virtual void OpenImportedImages(const std::vector<std::string>& images,
                                    const std::filesystem::path& folder) = 0;
};

// The images an import takes from a selection: the files chosen that hold an
// image the review loads (TIFF, JPEG, PNG, BMP), and a folder's files named as
// such images (any letter case; not its subfolders'), by name; other files
// are left out.
std::vector<std::string> ImportImageList(const std::vector<std::string>& selection);
// "No Images Selected", with why for each entry of a selection that gave none.
std::string NoImagesText(const std::vector<std::string>& selection);

} // namespace brascot
