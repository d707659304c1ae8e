#pragma once

#include "review/tracking_runner.h"
#include "review/tracking_set.h"

#include "tracking/polygon_template.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {
class UiService;
}

namespace review {

class TrackingDocument;

// What the tracking editor shows: the name, the two image lists (display
// names; the targets kept sorted, as their list sorts them) and the run's
// parameters.
struct TrackingEditorFields
{
    std::string name;
    int32_t pointsOperation = 0; // 0 "Select", 1 "Add", 2 "Move", 3 "Delete"
    int32_t searchX = 13;
    int32_t searchY = 13;
    int32_t templateX = 31;
    int32_t templateY = 31;
    int32_t templateFrom = 0;   // 0 first image, 1 previous image, 2 hybrid
    int32_t searchCenterAt = 0; // 0 new, 1 existing, 2 estimated locations
    bool deformableTemplates = true;
    int32_t hybridEvery = 10;
    bool includeRotation = false;
    int32_t groupSize = 4;
    double degreeRange = 8.0;
    double angleIncrement = 0.5;
    bool subPixel = false;
    int32_t binningTemplate = 0;
    int32_t binningSearch = 0;
    bool trackGroupPointsIndependently = false;
    int32_t expandPixels = 0;
    std::vector<std::string> sources; // at most one
    std::vector<std::string> targets;
};

// Which controls the editor shows and enables, from its preferences and fields.
struct TrackingEditorControls
{
    bool deformableEnabled = true;
    bool rotationShown = true; // the "Rotation Tracking" group with binning
    bool hybridShown = true;   // "Hybrid" and its "Every" field
    bool templateSizeEnabled = true;
    bool groupFieldsEnabled = false; // group size, polygon expand, sub-pixel, independently
    bool rangeEnabled = false;       // range and increment
    bool everyEnabled = false;
    std::string expandLabel = "Polygon Expand (pix)";
};

// The rules of the tracking editor without its window: opening from the
// preferences or from an existing set, the image lists, the point tools that
// the image view carries out, the defaults, and the set it builds for a run.
class TrackingEditorModel
{
public:
    static constexpr const char* kSelectImagesFirst = "Please Select Images First";
    static constexpr const char* kDrawRectangleFirst = "Please Draw a Selection Rectangle on the Image First";

    // `editing`: the editor opens on the document's set `openedSetName`.
    TrackingEditorModel(TrackingDocument& document, orbisk::UiService& ui, std::string caption, bool editing,
                        std::string openedSetName);

    TrackingEditorFields m_Fields;

    // Fills the fields from the preferences, or from the opened set.
    void Open();
    TrackingEditorControls Controls() const;
    bool Editing() const { return m_Editing; }

    // ---- points: the image view carries them out ---------------------------
    // Takes the points operation (0 to 3); "Add" without both lists says
    // kSelectImagesFirst and goes back to "Select".
    void SetPointsOperation(int operation);
    // "Grid": false, after kSelectImagesFirst, when a list is empty; else the
    // images are shown, "Select" is taken and the grid dialog may open.
    bool PrepareGrid();
    // A grid of x by y points over the view's selection rectangle; false,
    // after kDrawRectangleFirst, while the view has no rectangle drawn.
    bool CreateGrid(unsigned xPoints, unsigned yPoints);
    void DeleteAllPoints();
    void DeselectAllPoints();

    // ---- images --------------------------------------------------------------
    // From the review browser's selection; nothing selected changes nothing.
    void SetSourceFromBrowser();
    void SetTargetsFromBrowser();
    void AddTargetsFromBrowser();
    // Removes the targets at these list positions.
    void DeleteTargets(const std::vector<int>& positions);
    void ClearTargets() { m_Fields.targets.clear(); }
    // Selects the source (or source to first target) in the browser.
    void ShowImagesInView();

    // ---- parameters ------------------------------------------------------------
    void ResetDefaults();
    void SetAsDefault();
    // "Load Settings" offers the sets kept under this folder of the program's
    // template folder: the document's tracking folder name.
    std::filesystem::path TemplateFolder() const;
    std::string TrackingFolderName() const;
    // Takes the run parameters of a stored set (sizes, template source, search
    // centres, deformable templates, rotation); the name, the images and the
    // points stay. A file that cannot be read is told and changes nothing.
    bool LoadTemplateSettings(const std::filesystem::path& file);

    // ---- runs ------------------------------------------------------------------
    // Takes "Select", writes the source image's points as the set's first
    // result and builds the set of a run over a copy of the structure
    // (`structure` must outlive the set).
    void PrepareRun(TrackingSet& set, objectdata& structure);
    // How the document's program tracks single points in a run.
    PointMode RunPointMode() const;
    // "Preview Template": the outlines go to the view settings and are drawn once.
    int PreviewTemplates();
    // The end of a run on the GUI thread: a tracked set joins the document's sets.
    void FinishRun(int result);

    void BuildTrackingSet(TrackingSet& set);
    // False when there is no source or the file could not be written.
    bool SaveSourceStructure();
    // Reads a set into the fields, the structure and the lists (images the
    // document lacks are left out); the name becomes a new one.
    void LoadTrackingSet(const std::string& path);
    // "Grid9" gives "Grid10", "Run007" "Run8", "Grid A" "Grid A_2", again
    // while the document has a set of that name; empty stays empty.
    std::string MakeUniqueTrackingName(const std::string& name) const;
    // The path of one of the document's sets.
    std::string TrackingSetPath(const std::string& name) const;

private:
    void CopyFromSettings(bool includeHybridEvery);
    void CopyParameters(const TrackingSet& set);
    // Controls that the preferences hide keep no value the user cannot see.
    void DropHiddenChoices();
    void ApplyPreferences();
    std::string FileOf(const std::string& displayName) const;
    void Warn(const std::string& text) const;

    TrackingDocument& m_Document;
    orbisk::UiService& m_Ui;
    std::string m_Caption;
    bool m_Editing;
    std::string m_OpenedSetName;
    bool m_PointsEdited = false;
    std::string m_SourceFile; // the browser's source image, once taken from it
};

// The next name after `name` by the editor's rule, asking `exists` for each candidate.
std::string NextUniqueTrackingName(const std::string& name,
                                   const std::function<bool(const std::string&)>& exists);

} // namespace review
