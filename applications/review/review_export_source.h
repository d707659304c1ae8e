#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace review {

class CSimpleGraph;
class ReviewDocument;
class TrackedStructures;

// What the point export and the movie need of a reviewed test beyond the
// review views' document: its folders, the file names behind the display
// names and the tracking results of the set under review. GUI thread only.
class ReviewExportSource
{
public:
    virtual ~ReviewExportSource() = default;

    virtual ReviewDocument& Review() = 0;
    virtual TrackedStructures& Tracked() = 0;
    // Where the exports go unless the user says otherwise.
    virtual std::filesystem::path GetTestFolder() const = 0;
    // The file name of the image shown under the display name.
    virtual std::string GetImageFileName(const std::string& displayName) const = 0;
    // The image's result of the tracking set under review.
    virtual std::filesystem::path GetTrackingResultPath(const std::string& imageFileName) const = 0;
};

// What the movie needs besides.
class ReviewMovieSource : public ReviewExportSource
{
public:
    virtual std::filesystem::path GetImagePath(const std::string& imageFileName) const = 0;
    // Hands the data samples of images first..last to the graph.
    virtual void FillGraphFromImages(int first, int last, CSimpleGraph& graph) const = 0;
};

// The display names of the images selected in the review browser, in image order.
std::vector<std::string> SelectedImageDisplayNames(ReviewDocument& review);

} // namespace review
