#pragma once

#include "review/image_tree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class SettingsStore;
}

namespace review {

struct TrackingSet;

// The forces of the data sample recorded at an image's time.
struct ImageForces
{
    double x = 0;
    double y = 0;
};

// The document's commands behind the browser's "..." buttons.
enum class BrowserCommand
{
    DataPoints,    // tracking display settings
    Displacements, // displacement settings
    Strains,       // strain settings
    TestData,      // data overlay settings
    ExportPoints,  // the point and strain export
};

// What the image-set browser needs of the test document it browses, so that
// both programs' documents can show it. GUI thread only.
class TreeImageDocument
{
public:
    virtual ~TreeImageDocument() = default;

    // ---- the images ------------------------------------------------------------
    // Imported image files rather than a collected test.
    virtual bool ReviewsImportedImages() const = 0;
    // The test's tree (BuildTestImageTree), or the flat list of imported images.
    virtual std::vector<ImageTreeItem> BuildImageTree() const = 0;
    // Loads image n with the selected tracking set's result and refreshes the image view.
    virtual void SelectImage(int index) = 0;
    // The forces recorded at image n's time; none without a data sample.
    virtual std::optional<ImageForces> GetImageForces(int index) const = 0;
    // The axes the test recorded forces of.
    virtual int GetAxisCount() const = 0;
    // The load-unit masks of the controller's axes; none without a controller.
    virtual std::vector<uint16_t> GetAxisLoadUnits() const = 0;
    // The name of the camera that took the images.
    virtual std::string GetCameraName() const = 0;
    // Whether the tracking pre-processing filters can be shown, and switching
    // them, which shows the current image again.
    virtual bool HasPreProcessing() const = 0;
    virtual void SetPreProcessing(bool on) = 0;

    // ---- tracking sets -------------------------------------------------------------
    virtual std::vector<std::string> GetTrackingSetNames() const = 0;
    virtual std::string GetTestFolder() const = 0;
    virtual std::string GetTrackingFolderName() const = 0;
    // The record the selected set's file is read into.
    virtual TrackingSet& GetTrackingSetRecord() = 0;
    // Forgets the loaded results, so that the next image reads the selected set's.
    virtual void ClearTrackingLoaded() = 0;
    // The current image's result of the selected set again, then a redraw.
    virtual void LoadCurrentImageTracking() = 0;
    // The images set n has a result for.
    virtual std::vector<int> GetTrackedImageIndices(int set) const = 0;
    // Deletes set n's files and drops its name.
    virtual void DeleteTrackingSet(int set) = 0;
    // The tracking editor, for a new set (`editing` false, no name) or the named one.
    virtual bool CanOpenTrackingEditor() const = 0;
    virtual void OpenTrackingEditor(bool editing, const std::string& name) = 0;

    // ---- display -----------------------------------------------------------------
    // The overlay the image view draws (0 points, 1 displacements, 2 strains); redraws.
    virtual void SetOverlayKind(int kind) = 0;
    virtual bool CanRun(BrowserCommand command) const = 0;
    virtual void Run(BrowserCommand command) = 0;

    // ---- the data graph over the image ----------------------------------------------
    // Whether the document can draw it at all (a collected test with data).
    virtual bool CanShowGraph() const = 0;
    virtual bool GetShowGraph() const = 0;
    virtual void SetShowGraph(bool on) = 0;
    // What the graph spans: 0 a set, 1 a cycle.
    virtual int GetGraphSpan() const = 0;
    // Fills the graph with the data of a set (cycle -1) or a cycle.
    virtual void SetReviewGraphRange(int set, int cycle, int repeat) = 0;
    // Marks the sample of image n on the graph.
    virtual void SetGraphMarker(int imageIndex) = 0;
    virtual void RefreshImageView() = 0;

    virtual orbisk::SettingsStore& GetProfile() = 0;
};

} // namespace review
