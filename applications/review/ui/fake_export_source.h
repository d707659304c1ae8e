/*
 * Acts as a reviewed test whose images and tracking results lie in one given folder, with a
 * FakeReviewDocument for the rest. It is also the document that its own TrackedStructures asks for
 * image names and paths, so both sides see the same files.
 */
#pragma once

#include "review/review_export_source.h"
#include "review/tracked_structures.h"
#include "review/ui/fake_review_document.h"

#include <filesystem>
#include <string>

namespace review {

// A reviewed test for the tests of the export dialogs: the fake review
// document's images "Run1.00000<n>.000.jpg" in a test folder, their images
// and results in that folder.
class FakeExportSource final : public ReviewMovieSource, private TrackedStructures::Document
{
public:
    // m_Tracked receives a reference to this object during construction, so the object must stay
    // where it was made.
    explicit FakeExportSource(std::filesystem::path folder) : m_Folder(std::move(folder))
    {
        m_Tracked.SetTestFolder(m_Folder, "Tracking");
    }

    ReviewDocument& Review() override { return m_Review; }
    TrackedStructures& Tracked() override { return m_Tracked; }
    std::filesystem::path GetTestFolder() const override { return m_Folder; }
    std::string GetImageFileName(const std::string& displayName) const override
    {
        return "Run1." + displayName;
    }
    std::filesystem::path GetTrackingResultPath(const std::string& imageFileName) const override
    {
        // Only the last extension is replaced: "Run1.000001.000.jpg" becomes "Run1.000001.000.O".
        return m_Folder / (imageFileName.substr(0, imageFileName.rfind('.')) + ".O");
    }
    std::filesystem::path GetImagePath(const std::string& imageFileName) const override
    {
        return m_Folder / imageFileName;
    }
    void FillGraphFromImages(int first, int last, CSimpleGraph& graph) const override
    {
        // Keeps the requested range for a test to check; the start value {-2, -2} shows that no
        // call came.
        m_GraphRange = {first, last};
        graph.SetData({}, first);
    }

    FakeReviewDocument m_Review{10, 10};
    mutable std::pair<int, int> m_GraphRange{-2, -2};

private:
    // Must match the indices 0 to 9 for which the fake document has a name.
    int GetImageCount() const override { return 10; }
    std::string GetImageFileName(int index) const override
    {
        return GetImageFileName(m_Review.GetImageDisplayNameAt(index));
    }
    std::string GetSelectedTrackingSetName() const override { return {}; }

    std::filesystem::path m_Folder;
    TrackedStructures m_Tracked{*this};
};

} // namespace review
