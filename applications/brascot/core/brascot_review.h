#pragma once

#include "brascot/core/brascot_tracking_document.h"
#include "brascot/core/command_state.h"
#include "display/image_view_settings.h"
#include "images/image_loader.h"
#include "review/image_data_samples.h"
#include "review/object_data.h"
#include "review/protocol_timing_lookup.h"
#include "review/review_document.h"
#include "review/review_image_list.h"
#include "review/simple_graph.h"
#include "review/tracked_structures.h"
#include "review/tracking_set.h"
#include "review/tree_image_document.h"
#include "tracking/tracking_settings.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {
class Collection;
class Image;
class SettingsStore;
} // namespace orbisk

namespace review {
class MultiSetProtocolTimes;
}

namespace brascot {

class ReviewBrowserPane;
class ReviewFrameTools;
class ReviewImagePane;
enum class ReviewTool;

// What the control program's test document holds while a stored test is
// reviewed in its browser and image view: the images, one of them current
// with its tracking structure, the tracking sets and their results, the
// phase timing and data samples, the review zoom and graph, and the review
// commands. GUI-free; the views reach it through the review interfaces and
// it reaches them through the panes they register. GUI thread only.
class CBrascotReview final : public review::ReviewDocument,
                             public review::TreeImageDocument,
                             public review::TrackedStructures::Document,
                             public CommandTarget
{
public:
    // `zoom` and `previousZoom` are the document's review zoom pair, which the
    // layout also sets; `tools` is the application's, null while the frame
    // has none (no zoom box, no tools).
    CBrascotReview(orbisk::SettingsStore& profile, ReviewFrameTools* const& tools,
                   std::array<double, 2>& zoom, std::array<double, 2>& previousZoom);
    ~CBrascotReview() override;

    // ---- the test ------------------------------------------------------------
    // The collection supplies the folders, the test name and the protocol's
    // nominal times; it must outlive the review.
    void SetTest(const orbisk::Collection& collection, bool importedImages);
    // The phase timing "Logs/<test>_PhaseTiming.csv" and the data table
    // "<test>Data.csv" of the test folder; false when a file cannot be opened
    // (its store then stays as it was).
    bool ReadPhaseTiming();
    bool ReadDataTable();
    void LoadImageList(const std::filesystem::path& imageFolder);
    void LoadImportedImages(const std::vector<std::string>& paths);
    // The sub-folders of the test's tracking folder.
    void LoadTrackingSetNames();
    bool TrackingSetExists(const std::string& name) const;
    const std::string& GetTestName() const { return m_TestName; }
    std::filesystem::path GetImageFolder() const;

    // ---- panes -----------------------------------------------------------------
    void SetBrowser(ReviewBrowserPane* browser) { m_Browser = browser; }
    void SetImagePane(ReviewImagePane* pane) { m_ImagePane = pane; }
    ReviewBrowserPane* FindTreeImageView() const { return m_Browser; }
    ReviewImagePane* FindImageView() const { return m_ImagePane; }

    // ---- images -------------------------------------------------------------
    const review::ReviewImageList& Images() const { return m_Images; }
    int FindImageIndex(const std::string& text) const { return m_Tracked.FindImageIndex(text); }
    int FindImageIndexExact(const std::string& name) const { return m_Images.FindImageIndexExact(name); }
    // 1 with the file name of the first image containing the text, else -1 (output unchanged).
    int FindImageFileName(const std::string& text, std::string& fileName) const;
    bool FindImagesInTimeRange(double t0, double t1, int& first, int& last) const
    {
        return m_Images.FindImagesInTimeRange(t0, t1, first, last);
    }
    // The text after the third dot from the end; imported images keep their name.
    std::string GetImageDisplayName(const std::string& fileName) const;
    // The test name, a dot and the display name; imported images keep their name.
    std::string GetImageFileName(const std::string& displayName) const;
    void GetReferenceImageFileName(std::string& fileName) const;
    const review::ImageDataSample* GetImageDataSample(int index) const;
    double GetStretchRatioX(const std::string& a, const std::string& b) const;
    double GetStretchRatioY(const std::string& a, const std::string& b) const;
    const review::ProtocolTimingLookup& Timing() const { return m_Timing; }
    const review::ImageDataSamples& Samples() const { return m_Samples; }

    // ---- tracking sets -----------------------------------------------------------
    const std::vector<std::string>& TrackingSetNames() const { return m_TrackingSetNames; }
    std::filesystem::path BuildTrackingResultPath(const std::string& imageFileName,
                                                  const std::string& setName) const
    {
        return m_Tracked.BuildTrackingResultPath(imageFileName, setName);
    }
    std::filesystem::path GetTrackingResultPath(const std::string& imageFileName) const;
    // Appends a name not yet listed, and to the browser, which selects it.
    void AddTrackingSet(const std::string& name);
    review::TrackedStructures& Tracked() { return m_Tracked; }
    // -1 when no image of the selected set has a result, else 1.
    int LoadSetTrackingResults();
    void GetSelectedImageNames(std::vector<std::string>& names) const;
    void GetSelectedImages(std::vector<std::string>& names, std::vector<int>& indices) const;
    void GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const;
    void SelectImageInTree(const std::string& name);
    void SelectImageRangeInTree(const std::string& first, const std::string& last);

    // ---- graph ---------------------------------------------------------------------
    // Hands the samples of images first..last that have one to the graph.
    void FillGraphFromImages(int first, int last, review::CSimpleGraph& graph) const;
    void RefreshReviewGraph();

    // ---- zoom ----------------------------------------------------------------------
    // The zoom box's text, as typed or picked ("150%" reads as 1.5); `rewrite`
    // writes it back as the zoom shows it.
    void ApplyZoomText(const std::string& text, bool rewrite);

    // ---- review::ReviewDocument ----------------------------------------------------
    const orbisk::Image* GetImage() const override { return m_pImage.get(); }
    int GetCurrentImage() const override { return m_nCurrentImage; }
    review::TrackingData& GetStructure() override { return m_Structure; }
    orbisk::CImageViewSettings& GetDisplaySettings() override;
    review::MouseModes& GetMouseModes() override { return m_MouseModes; }
    void CalcDisplacements(review::objectdata& structure, int imageIndex) override;
    void CalcStrains(review::objectdata& structure) override;
    review::CSimpleGraph& GetReviewGraph() override { return m_ReviewGraph; }
    orbisk::SettingsStore& GetProfile() override { return m_Profile; }
    void UpdateAllViews() override;
    int GetAxisCount() const override;
    int GetReferenceImage() const override { return m_Tracked.GetReferenceImage(); }
    void SetReferenceImage(int index) override { m_Tracked.SetReferenceImage(index); }
    std::string GetImageDisplayNameAt(int index) const override;
    std::vector<int> GetSelectedImageIndices() const override;
    void SetZoomText(const std::string& text) override;

    // ---- review::TreeImageDocument -------------------------------------------------
    bool ReviewsImportedImages() const override { return m_bImportedImages; }
    std::vector<review::ImageTreeItem> BuildImageTree() const override;
    // Makes image n current with the selected set's structure and shows it;
    // nothing outside the images.
    void SelectImage(int index) override;
    std::optional<review::ImageForces> GetImageForces(int index) const override;
    std::vector<uint16_t> GetAxisLoadUnits() const override;
    std::string GetCameraName() const override { return {}; }
    bool HasPreProcessing() const override { return true; }
    void SetPreProcessing(bool on) override;
    std::vector<std::string> GetTrackingSetNames() const override { return m_TrackingSetNames; }
    std::string GetTestFolder() const override { return m_TestFolder.string(); }
    std::string GetTrackingFolderName() const override { return m_TrackingFolderName; }
    // The program's template folder: the tracking editor's stored settings lie below it.
    const std::filesystem::path& GetTemplateFolder() const { return m_TemplateFolder; }
    void SetTemplateFolder(std::filesystem::path folder) { m_TemplateFolder = std::move(folder); }
    review::TrackingSet& GetTrackingSetRecord() override { return m_TrackingSetRecord; }
    void ClearTrackingLoaded() override { m_Tracked.Unload(); }
    void LoadCurrentImageTracking() override;
    std::vector<int> GetTrackedImageIndices(int set) const override;
    // Deletes set n's folder and drops its name; nothing outside the sets.
    void DeleteTrackingSet(int set) override;
    bool CanOpenTrackingEditor() const override;
    void OpenTrackingEditor(bool editing, const std::string& name) override;
    BrascotTrackingDocument& GetTrackingDocument() { return m_TrackingDocument; }
    void SetOverlayKind(int kind) override;
    bool CanRun(review::BrowserCommand command) const override;
    void Run(review::BrowserCommand command) override;
    bool CanShowGraph() const override { return !m_bImportedImages && !m_Samples.IsEmpty(); }
    bool GetShowGraph() const override { return m_DisplaySettings.m_showGraphOveralay != 0; }
    void SetShowGraph(bool on) override { m_DisplaySettings.m_showGraphOveralay = on ? 1 : 0; }
    int GetGraphSpan() const override { return m_DisplaySettings.m_graphRangeType; }
    // The samples of the images of a set (cycle -1) or a cycle.
    void SetReviewGraphRange(int set, int cycle, int repeat) override;
    void SetGraphMarker(int imageIndex) override;
    void RefreshImageView() override;

    // ---- review::TrackedStructures::Document ---------------------------------------
    int GetImageCount() const override { return m_Images.GetCount(); }
    std::string GetImageFileName(int index) const override;
    std::string GetSelectedTrackingSetName() const override;

    // ---- commands ------------------------------------------------------------------
    void UpdateCommands(CommandState& state) override;
    bool OnCommand(int id) override;
    // "Displacements" and "Strains": the settings tool once the selected set
    // has a reference image; nothing without tracking results.
    void OnDisplacements();
    void OnStrains();
    void OnTestData();
    void OnDataPoints();

    orbisk::TrackingSettings m_TrackingSettings;
    bool m_bShowPreprocessed = false;

private:
    void SetZoom(std::array<double, 2> zoom);
    void ShowZoom();
    void OnZoomIn();
    void OnZoomOut();
    // False for a zoom the current image cannot be shown at.
    bool ZoomShows(std::array<double, 2> zoom) const;
    void OnCopyPicture();
    void OnExportCurrentImage();
    // Loads the selected set's results when they are not; true with a reference image.
    bool HasReferenceImage();
    void ShowTool(ReviewTool tool);

    orbisk::SettingsStore& m_Profile;
    ReviewFrameTools* const& m_Tools;
    std::array<double, 2>& m_dZoom;
    std::array<double, 2>& m_dPrevZoom;
    std::array<double, 2> m_ShownZoom;
    ReviewBrowserPane* m_Browser = nullptr;
    ReviewImagePane* m_ImagePane = nullptr;

    const orbisk::Collection* m_pCollection = nullptr;
    std::unique_ptr<review::MultiSetProtocolTimes> m_ProtocolTimes;
    std::filesystem::path m_TestFolder;
    std::string m_TestName;
    std::string m_TrackingFolderName = "Tracking";
    std::filesystem::path m_TemplateFolder;
    bool m_bImportedImages = false;

    review::ReviewImageList m_Images;
    review::ImageDataSamples m_Samples;
    review::ProtocolTimingLookup m_Timing;
    std::vector<std::string> m_TrackingSetNames;
    review::TrackedStructures m_Tracked{*this};
    orbisk::CImageLoader m_ImageLoader;
    std::unique_ptr<orbisk::Image> m_pImage;
    int m_nCurrentImage = -1;
    review::TrackingData m_Structure;
    orbisk::CImageViewSettings m_DisplaySettings;
    review::MouseModes m_MouseModes;
    review::CSimpleGraph m_ReviewGraph;
    review::objectdata m_TrackingSetStructure;
    review::TrackingSet m_TrackingSetRecord;
    BrascotTrackingDocument m_TrackingDocument{*this};
};

} // namespace brascot
