#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brascot {

class CBrascotReview;

// The review browser of an image review as the document reaches it. GUI thread.
class ReviewBrowserPane
{
public:
    virtual ~ReviewBrowserPane() = default;
    // Adapts the browser to the test and fills its tree: one leaf per image
    // for imported images, else the test's sets, cycles and phases.
    virtual void ShowTest(bool importedImages) = 0;
    // The tracking set chosen in the list: -1 and "" for none.
    virtual int GetSelectedTrackingSetIndex() const = 0;
    virtual std::string GetSelectedTrackingSetName() const = 0;
    // Sorted, each image once.
    virtual std::vector<int> GetSelectedImageIndices() const = 0;
    // Appends the document's set to the list and selects it.
    virtual void AddTrackingSet(const std::string& name) = 0;
    virtual void SelectImage(int index) = 0;
    // Selects the deepest item that holds both images.
    virtual void SelectImageSpan(int first, int last) = 0;
    // The data graph again for the browser's selection.
    virtual void RefreshGraph() = 0;
};

// The review image view as the document reaches it. GUI thread.
class ReviewImagePane
{
public:
    virtual ~ReviewImagePane() = default;
    virtual void RefreshView() = 0;
    // Puts the picture on the clipboard; with a file also saves it there as
    // PNG. False when the file could not be written.
    virtual bool CopyPicture(const std::filesystem::path& file) = 0;
    // The rubber-band selection in image pixels (left, top, right, bottom).
    virtual void GetSelectionRect(int& left, int& top, int& right, int& bottom) const = 0;
};

// The review's windows that the main frame keeps: the zoom box of its
// review toolbar, the save dialog of "Current Image" and the review tools.
// A tool the frame cannot show leaves its command off. GUI thread.
enum class ReviewTool
{
    ExportPoints,             // "Data Points" of Export
    Movie,                    // "Movie" of Export
    DataPointsSettings,       // "Data Points" of Settings (modal)
    DisplacementSettings,     // "Displacements"
    StrainSettings,           // "Strains"
    DataOverlay,              // "Test Data"
    AdvancedTrackingSettings, // "Advanced Tracking Preferences" (modal)
    TrackingEditor,           // the browser's Create and Edit
};

class ReviewFrameTools
{
public:
    virtual ~ReviewFrameTools() = default;
    virtual std::string GetZoomText() const = 0;
    virtual void SetZoomText(const std::string& text) = 0;
    // "Current Image": the chosen PNG file (an existing one only after the
    // overwrite question); empty when cancelled.
    virtual std::filesystem::path AskPictureFile() = 0;
    virtual bool CanShow(ReviewTool tool) const = 0;
    virtual void Show(ReviewTool tool, CBrascotReview& review) = 0;
    // The tracking editor on the review: a new set, or the named one.
    virtual void ShowTrackingEditor(CBrascotReview& review, bool editing, const std::string& setName) = 0;
    // The review goes: the tools that work on it close.
    virtual void CloseTools(CBrascotReview& review) = 0;
};

} // namespace brascot
