#pragma once

#include "controls/core/shared_log_edit.h"
#include "display/image_view_settings.h"
#include "images/image_loader.h"
#include "images/image_rect.h"
#include "platform/settings_store.h"
#include "quenmark/core/analysis_file_io.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/stored_test.h"
#include "review/object_data.h"
#include "review/review_document.h"
#include "review/simple_graph.h"
#include "review/tracked_structures.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {
class Image;
class UiService;
} // namespace orbisk
namespace controls {
class TreeStepItem;
}

namespace quenmark {

class CQuenmarkViewCore;
class IDataTab;
class IImageTab;
class IResultsTab;

// Dialogs of other windows that the document runs; a command whose dialog is
// not given does nothing.
struct DocumentDialogs
{
    // Whether the comments dialog may save `text`; false keeps it open.
    using CommentsCheck = std::function<bool(const std::string& text)>;
    // The comments dialog on the text; the text it gives back (the text it was
    // given when it was cancelled). Its Save asks `maySave` first.
    std::function<std::string(const std::string& comments, const CommentsCheck& maySave)> editComments;
    // The tracking display settings dialog, modal, on the settings; true on OK.
    std::function<bool(orbisk::CImageViewSettings& settings)> trackingDisplaySettings;
    // The analysis template dialog in its load or its save mode: the name
    // chosen, empty after Cancel.
    std::function<std::string(bool load)> chooseAnalysisTemplate;
    // The test renamer, modal, starting in the test folder.
    std::function<void(const std::filesystem::path& testFolder)> renameTest;
    // The modeless tools of the Image tab, one each in the program: the
    // tracking editor (a new set, or the named one to edit) and the
    // displacement and strain settings of the overlays.
    std::function<void(bool editing, const std::string& trackingSetName)> showTrackingEditor;
    std::function<void()> showDisplacementSettings;
    std::function<void()> showStrainSettings;
    // The point and strain export.
    std::function<void()> showExportPoints;
};

// The analysis program's test document: one open stored test and the window
// that shows it. Opening may run on a worker: it touches nothing but the
// document and asks the user through the UI service. There is no reload:
// opening a test again makes a new document. Everything else runs on the GUI thread.
class CQuenmarkDoc : public review::ReviewDocument,
                     public FitDataSource,
                     private review::TrackedStructures::Document
{
public:
    CQuenmarkDoc();
    ~CQuenmarkDoc() override;
    CQuenmarkDoc(const CQuenmarkDoc&) = delete;
    CQuenmarkDoc& operator=(const CQuenmarkDoc&) = delete;

    // The open sequence of a stored test (collection, axis information, phase
    // timing, data table, tracked points, images, tracking sets, specimen logs).
    // The two stop messages (hardware file, collection) sound `beep` first.
    // Later messages of the document go to `ui` too, until SetUi names another.
    bool OnOpenDocument(const std::filesystem::path& testFile, orbisk::UiService& ui,
                        const std::filesystem::path& hardwareFile, const std::function<void()>& beep);
    // Where the document's messages go from now on; it must outlive the document.
    void SetUi(orbisk::UiService& ui);
    orbisk::UiService* GetUi() const { return m_Ui; }

    const std::filesystem::path& GetPathName() const { return m_PathName; }
    void SetPathName(const std::filesystem::path& path) { m_PathName = path; }
    // The test name, as the window's title shows it.
    std::string GetTitle() const;
    StoredTest& Test() { return m_Test; }
    const StoredTest& Test() const { return m_Test; }
    int GetAxisCount() const override { return m_Test.GetAxisCount(); }
    bool IsModified() const { return m_Modified; }
    void SetModifiedFlag(bool modified) { m_Modified = modified; }
    DocumentDialogs& Dialogs() { return m_Dialogs; }
    // The program profile: the display settings are read from it, and the
    // review view writes its clicks there.
    void SetProfile(orbisk::SettingsStore& profile);
    orbisk::SettingsStore& GetProfile() override { return m_Profile ? *m_Profile : m_OwnProfile; }
    // Where the review view's status and zoom texts go; empty: nowhere.
    void SetReviewTextSinks(std::function<void(const std::string&)> status,
                            std::function<void(const std::string&)> zoom);

    // The tab view of its window; null while it has none.
    void SetView(CQuenmarkViewCore* view) { m_View = view; }
    CQuenmarkViewCore* GetView() const { return m_View; }
    CQuenmarkViewCore* GetMainView() const { return m_View; }
    IDataTab* GetDataView() const;
    IImageTab* GetImageView() const;
    IResultsTab* GetResultsView() const;

    // ---- images -----------------------------------------------------------
    // Image n of the primary (or auxiliary) list, loaded afresh for the
    // caller; null out of range or when it cannot be loaded.
    std::unique_ptr<orbisk::Image> LoadImageCopy(int index, bool auxiliary) const;
    // Makes image n current and loads it, with the auxiliary image of the
    // same index where the test has one; nothing for n out of range.
    void SelectImage(int n);
    // SelectImage, then the image's result of the Image tab's tracking set.
    void SelectImageWithTracking(int n);
    // -1 until an image is selected.
    int GetCurrentImage() const override { return m_CurrentImage; }
    const orbisk::Image* GetImage() const override { return m_pImage.get(); }
    const orbisk::Image* GetAuxImage() const { return m_pAuxImage.get(); }
    // The current image's structure, drawn with the display settings.
    review::TrackingData& GetStructure() override { return m_Structure; }
    orbisk::CImageViewSettings& GetDisplaySettings() override { return m_DisplaySettings; }
    review::MouseModes& GetMouseModes() override { return m_MouseModes; }
    review::CSimpleGraph& GetReviewGraph() override { return m_Graph; }
    // Redraws the image view.
    void UpdateAllViews() override { RedrawImageView(); }
    void SetStatusText(const std::string& text) override;
    int GetReferenceImage() const override { return m_Tracked.GetReferenceImage(); }
    void SetReferenceImage(int index) override { m_Tracked.SetReferenceImage(index); }
    std::string GetImageDisplayNameAt(int index) const override;
    std::vector<int> GetSelectedImageIndices() const override;
    void SetZoomText(const std::string& text) override;

    std::string GetImageDisplayName(const std::string& fileName) const;
    // First image of the list whose file name contains the text; -1 when none.
    int FindImageIndex(const std::string& text, bool auxiliary = false) const;
    // 1 with the first such primary image's file name; -1 (name untouched) when none.
    int FindImageFileName(const std::string& text, std::string& fileName) const;

    // ---- tracking results -------------------------------------------------
    std::string BuildTrackingResultPath(const std::string& imageFileName, const std::string& setName) const;
    // For the set selected in this test's own Image tab.
    std::string GetTrackingResultPathForImage(const std::string& imageFileName) const;
    // The images set k has tracked; `indices` untouched for k out of range.
    void GetTrackedImageIndices(int k, std::vector<int>& indices) const;
    // The results of the Image tab's set: 1 when there is a reference image, else -1.
    int LoadTrackingResults(review::TrackingProgress* progress = nullptr);
    // The current image's result again, then a redraw.
    void LoadCurrentImageTracking();
    review::TrackedStructures& Tracked() { return m_Tracked; }
    std::string GetReferenceImageFileName() const;
    // The overlays' displacements and strains of a structure, with the display settings' options.
    void CalcDisplacements(review::objectdata& structure, int imageIndex) override;
    void CalcStrains(review::objectdata& structure) override;
    // A name the tracking editor has filled: listed once, and the Image tab shows it.
    void AddTrackingSetName(const std::string& name);
    // Deletes set n's folder (a plain name only) and drops the name.
    void DeleteTrackingSet(int n);

    // ---- the Image tab's tree and window ------------------------------------
    std::vector<std::string> GetSelectedImageFileNames() const;
    void GetSelectedImages(std::vector<std::string>& fileNames, std::vector<int>& indices) const;
    void GetSelectedImageItems(std::vector<std::string>& fileNames,
                               std::vector<controls::TreeStepItem*>& items) const;
    orbisk::ImageRect GetImageSelectionRect() const;
    void SelectImageRangeInTree(const std::string& first, const std::string& last);
    void SelectImageInTree(const std::string& name);
    void SelectTreeItem(controls::TreeStepItem* item);
    void RedrawImageView();
    void OnTrackingDisplaySettings();

    // ---- data queries and commands ------------------------------------------
    // The curve-fit points; a missing channel name is told the user.
    FitData GetFitData(const std::string& xName, const std::string& yName, double lower, double upper,
                       const std::vector<ChartFilter>& filters) const override;
    bool FilterFitsProtocol(const ChartFilter& filter) const override
    {
        return m_Test.GetDataTable().FilterFitsProtocol(filter);
    }
    NearestPoint FindNearestPoint(const std::string& xName, const std::string& yName, double x, double y,
                                  const std::vector<ChartFilter>& filters) const;
    int FindBreakRow(int axis) const { return m_Test.GetDataTable().FindBreakRow(axis); }
    // The comments dialog; a changed text is saved in the comments log (after
    // a question when comments were saved elsewhere while it was open).
    void EditComments();

    // ---- specimen logs ----------------------------------------------------------
    // Each Save writes its log afresh; false (after telling the user) when it
    // cannot be written: the values stay as edited.
    // The comments log's text (empty without one).
    void LoadCommentsLog();
    bool SaveCommentsLog();
    // Pixels per µm of the test's images (1.0 without a log).
    void LoadImageScaleLog();
    bool SaveImageScaleLog();
    // The image scale log as an editor showing the test's scale compares it,
    // so that it asks before it replaces a scale saved elsewhere meanwhile.
    controls::SharedLogEdit ImageScaleLogEdit() const;
    // The dimensions log, read once as a dimensions editor opens: a valid
    // record replaces the dimensions and adds the derived channels (`changed`
    // when that changed the dimensions), and `edit` compares with that same
    // reading, so that the editor's OK asks before it replaces dimensions
    // saved elsewhere since.
    struct LoadedDimensionsLog
    {
        controls::SharedLogEdit edit;
        bool changed;
    };
    LoadedDimensionsLog LoadDimensionsLog();
    bool SaveDimensionsLog();
    // Whether the specimen dimension editors start in millimetres: by the
    // machine's system type when the test has an axis table (the planar
    // biaxial tester measures in µm), else by the profile's
    // "Settings"/"SpecimenUnitsMillimetres" (µm unless set to 1).
    bool UsesMillimetreUnits() const;

    // ---- analysis files -----------------------------------------------------
    // The test's own pair lies in "<test>/Analysis"; named set-ups in the two
    // folders given here (the application's, under the installation root).
    std::filesystem::path GetTestAnalysisFolder() const;
    void SetNamedTemplateFolders(const std::filesystem::path& templates,
                                 const std::filesystem::path& preferences);
    // The test's own layout and set-up as read at opening; the tabs take
    // them when they are first shown.
    LayoutPreferences GetLayoutPreferences() const { return m_Layout.GetLayoutPreferences(); }
    DataViewLayout GetAnalysisTemplate() const { return m_AnalysisTemplate; }
    // Read the test's own pair without applying it (a set-up that does not fit
    // the test is told the user and left out).
    void LoadLayoutPreferences();
    void LoadTestAnalysisTemplate();
    // Write the test's own pair from the tabs; nothing without a Data tab.
    bool SaveLayoutPreferences();
    bool SaveTestAnalysisTemplate();
    // How many times the test's own template has been written since it was opened.
    int AnalysisTemplateSaves() const { return m_AnalysisTemplateSaves; }
    // File menu: a named set-up applied to the tabs (each file when its folder
    // exists), or the tabs' set-up saved under a name, replacing one of that
    // name. The test's own pair is not touched.
    void OnLoadAnalysisTemplate();
    void OnSaveAnalysisTemplate();
    // Tools menu: the test renamer on the test folder, when there is one.
    bool CanRenameTest() const { return static_cast<bool>(m_Dialogs.renameTest); }
    void OnTestRenamer();

private:
    // What the tracked structures read of the document.
    int GetImageCount() const override;
    std::string GetImageFileName(int index) const override;
    std::string GetSelectedTrackingSetName() const override;

    const std::vector<review::ImageRecord>& Images(bool auxiliary) const;
    // The name the analysis template dialog gives; empty after Cancel or for a
    // name that is no plain file name.
    std::string ChooseTemplateName(bool load);
    // Writes `write` into `folder`, made first with its missing parents.
    bool WriteInFolder(const std::filesystem::path& folder, const std::function<bool()>& write);

    StoredTest m_Test;
    std::filesystem::path m_PathName;
    bool m_Modified = false;
    CQuenmarkViewCore* m_View = nullptr;
    orbisk::UiService* m_Ui = nullptr;
    DocumentDialogs m_Dialogs;
    AnalysisFileIO m_Layout;
    DataViewLayout m_AnalysisTemplate;
    int m_AnalysisTemplateSaves = 0;
    std::filesystem::path m_NamedTemplatesFolder;
    std::filesystem::path m_NamedPreferencesFolder;

    orbisk::CImageLoader m_ImageLoader;
    std::unique_ptr<orbisk::Image> m_pImage;
    std::unique_ptr<orbisk::Image> m_pAuxImage;
    int m_CurrentImage = -1;
    orbisk::CImageViewSettings m_DisplaySettings;
    review::TrackingData m_Structure;
    review::TrackedStructures m_Tracked{*this};
    review::MouseModes m_MouseModes;
    review::CSimpleGraph m_Graph;
    orbisk::SettingsStore* m_Profile = nullptr;
    // Where clicks go while no program profile is given.
    orbisk::InMemorySettingsStore m_OwnProfile;
    std::function<void(const std::string&)> m_StatusSink;
    std::function<void(const std::string&)> m_ZoomSink;
};

} // namespace quenmark
