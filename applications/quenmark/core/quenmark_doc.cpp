/*
 * Opens a stored test and is the hub between its data, its files on disk and the window that shows
 * it. Opening reads the test first, then passes its folders to the tracking store, then reads the
 * test's own layout and template; the later steps need the location that the first one finds.
 * Image calls keep a current index, the loaded pictures and one tracking structure in step with
 * the tracking set chosen in the Image tab. Tab calls go through the view pointer and give an
 * empty result or do nothing while there is no view. Saves share one helper that makes the folder
 * before it writes.
 */
#include "quenmark/core/quenmark_doc.h"

#include "controls/core/comments_file.h"
#include "controls/core/image_scale_log.h"
#include "controls/core/tree_step_model.h"
#include "devices/controller_system.h"
#include "images/image.h"
#include "platform/ui_service.h"
#include "quenmark/core/analysis_template_choice.h"
#include "quenmark/core/quenmark_view_core.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>

namespace quenmark {

namespace {

// The user interface as the open sequence sees it: a stop message is preceded by a beep.
class BeepingUi final : public orbisk::UiService
{
public:
    // Both arguments are held by reference, so an instance must not outlive the call that supplied
    // them.
    BeepingUi(orbisk::UiService& ui, const std::function<void()>& beep) : m_Ui(ui), m_Beep(beep) {}

    int MessageBox(const orbisk::MessageBoxRequest& request) override
    {
        // The mask keeps only bits 4 to 7, so the button choice in the low bits does not hide a
        // stop message: 0x14 & 0xF0 gives 0x10. An empty beep function is skipped, because calling
        // one would throw.
        if ((request.flags & 0xF0) == orbisk::MB_ICONSTOP && m_Beep)
            m_Beep();
        return m_Ui.MessageBox(request);
    }
    void Report(int code, const std::string& text) override { m_Ui.Report(code, text); }
    using UiService::MessageBox;

private:
    orbisk::UiService& m_Ui;
    const std::function<void()>& m_Beep;
};

} // namespace

// Defined in this file because the header only forward-declares the image class, and the owning
// image pointers need the complete type.
CQuenmarkDoc::CQuenmarkDoc()
{
    // The structure and the graph share the document's one settings object, so a change made there
    // reaches both without copying. The pointers stay valid because the document cannot be copied
    // and the settings are declared before both users, hence destroyed after them.
    m_Structure.m_Settings = &m_DisplaySettings;
    m_Graph.m_Settings = &m_DisplaySettings;
}

CQuenmarkDoc::~CQuenmarkDoc() = default;

bool CQuenmarkDoc::OnOpenDocument(const std::filesystem::path& testFile, orbisk::UiService& ui,
                                  const std::filesystem::path& hardwareFile,
                                  const std::function<void()>& beep)
{
    // This wrapper lives only until the function returns. That is why the document itself is given
    // the plain service on the next line, and only the open sequence gets the beeping one.
    BeepingUi beeping(ui, beep);
    SetUi(ui);
    // On failure the tracking folder, layout and template are left as they were, but the message
    // service set above stays in place.
    if (m_Test.Open(testFile, beeping, hardwareFile) != kOpenOk)
        return false;
    // Has to follow a successful open: the location is read from the test, and the two loads below
    // build their paths from the same location.
    m_Tracked.SetTestFolder(m_Test.GetLocation().testFolder, m_Test.GetLocation().trackingFolderName);
    LoadLayoutPreferences();
    LoadTestAnalysisTemplate();
    return true;
}

// Keeps the document and the file reader and writer on the same service. Setting the member alone
// would leave file messages going to the earlier one.
void CQuenmarkDoc::SetUi(orbisk::UiService& ui)
{
    m_Ui = &ui;
    m_Layout.SetDocument(this, &ui);
}

std::string CQuenmarkDoc::GetTitle() const
{
    // Depends on the path given through SetPathName, which OnOpenDocument does not set.
    return TestNameFromPath(m_PathName.string());
}

IDataTab* CQuenmarkDoc::GetDataView() const
{
    return m_View ? m_View->GetDataView() : nullptr;
}

IImageTab* CQuenmarkDoc::GetImageView() const
{
    return m_View ? m_View->GetImageView() : nullptr;
}

IResultsTab* CQuenmarkDoc::GetResultsView() const
{
    return m_View ? m_View->GetResultsView() : nullptr;
}

void CQuenmarkDoc::SetProfile(orbisk::SettingsStore& profile)
{
    // Only the address is kept, so the profile must outlive its use here. The display settings are
    // read once, at this call; later changes in the profile do not reach them by themselves.
    m_Profile = &profile;
    m_DisplaySettings.Read(profile);
}

void CQuenmarkDoc::SetReviewTextSinks(std::function<void(const std::string&)> status,
                                      std::function<void(const std::string&)> zoom)
{
    m_StatusSink = std::move(status);
    m_ZoomSink = std::move(zoom);
}

void CQuenmarkDoc::SetStatusText(const std::string& text)
{
    // Calling an empty std::function throws, so a missing sink has to be tested for; the text is
    // then dropped.
    if (m_StatusSink)
        m_StatusSink(text);
}

void CQuenmarkDoc::SetZoomText(const std::string& text)
{
    if (m_ZoomSink)
        m_ZoomSink(text);
}

// ---- images ----------------------------------------------------------------

const std::vector<review::ImageRecord>& CQuenmarkDoc::Images(bool auxiliary) const
{
    return auxiliary ? m_Test.GetAuxImages() : m_Test.GetImages();
}

std::unique_ptr<orbisk::Image> CQuenmarkDoc::LoadImageCopy(int index, bool auxiliary) const
{
    const std::vector<review::ImageRecord>& images = Images(auxiliary);
    // Loads into a local pointer, so the current image and its index are not disturbed. For an
    // index out of range the pointer is returned still null.
    std::unique_ptr<orbisk::Image> image;
    if (index >= 0 && static_cast<size_t>(index) < images.size())
        m_ImageLoader.LoadImage(image, images[static_cast<size_t>(index)].path);
    return image;
}

void CQuenmarkDoc::SelectImage(int n)
{
    const std::vector<review::ImageRecord>& images = m_Test.GetImages();
    // The sign is tested before the cast: -1 converted to size_t would become a huge number, and
    // the order makes the intent plain. Returning here leaves the previous image and index
    // current.
    if (n < 0 || static_cast<size_t>(n) >= images.size())
        return;
    m_CurrentImage = n;
    m_ImageLoader.LoadImage(m_pImage, images[static_cast<size_t>(n)].path);
    // The second camera may have taken fewer images: those without a twin keep the last one.
    const std::vector<review::ImageRecord>& auxiliary = m_Test.GetAuxImages();
    if (m_Test.HasSecondImageSet() && static_cast<size_t>(n) < auxiliary.size())
        m_ImageLoader.LoadImage(m_pAuxImage, auxiliary[static_cast<size_t>(n)].path);
}

void CQuenmarkDoc::SelectImageWithTracking(int n)
{
    // The range test is repeated although SelectImage has its own, because that one returns
    // silently and the structure would then be loaded for an empty file name.
    if (n < 0 || static_cast<size_t>(n) >= m_Test.GetImages().size())
        return;
    SelectImage(n);
    // The path combines the image's file name with the set selected in the Image tab at this
    // moment. Choosing another set later does not reload the structure; LoadCurrentImageTracking
    // does that.
    m_Structure.LoadFromFile(GetTrackingResultPathForImage(GetImageFileName(n)));
}

std::string CQuenmarkDoc::GetImageDisplayName(const std::string& fileName) const
{
    return review::ImageDisplayName(fileName);
}

std::string CQuenmarkDoc::GetImageDisplayNameAt(int index) const
{
    const std::string name = GetImageFileName(index);
    // An index out of range arrives here as an empty name and is passed back unchanged.
    return name.empty() ? name : review::ImageDisplayName(name);
}

int CQuenmarkDoc::FindImageIndex(const std::string& text, bool auxiliary) const
{
    return review::FindImageContaining(Images(auxiliary), text);
}

int CQuenmarkDoc::FindImageFileName(const std::string& text, std::string& fileName) const
{
    const int index = FindImageIndex(text);
    if (index < 0)
        return -1;
    fileName = GetImageFileName(index);
    return 1;
}

int CQuenmarkDoc::GetImageCount() const
{
    return static_cast<int>(m_Test.GetImages().size());
}

std::string CQuenmarkDoc::GetImageFileName(int index) const
{
    const std::vector<review::ImageRecord>& images = m_Test.GetImages();
    return index >= 0 && static_cast<size_t>(index) < images.size()
               ? images[static_cast<size_t>(index)].fileName
               : std::string();
}

// ---- tracking results --------------------------------------------------------

std::string CQuenmarkDoc::GetSelectedTrackingSetName() const
{
    const IImageTab* tab = GetImageView();
    // Without an Image tab the set name is empty, and the path builders that use it receive that
    // empty name.
    return tab ? tab->GetSelectedTrackingSetName() : std::string();
}

std::string CQuenmarkDoc::BuildTrackingResultPath(const std::string& imageFileName,
                                                  const std::string& setName) const
{
    return m_Tracked.BuildTrackingResultPath(imageFileName, setName).string();
}

std::string CQuenmarkDoc::GetTrackingResultPathForImage(const std::string& imageFileName) const
{
    return BuildTrackingResultPath(imageFileName, GetSelectedTrackingSetName());
}

void CQuenmarkDoc::GetTrackedImageIndices(int k, std::vector<int>& indices) const
{
    const std::vector<std::string>& sets = m_Test.GetTrackingSets();
    if (k < 0 || static_cast<size_t>(k) >= sets.size())
        return;
    indices = m_Tracked.GetTrackedImageIndices(sets[static_cast<size_t>(k)]);
}

int CQuenmarkDoc::LoadTrackingResults(review::TrackingProgress* progress)
{
    return m_Tracked.LoadTrackingResults(progress);
}

void CQuenmarkDoc::LoadCurrentImageTracking()
{
    // Also covers the start state, where the index is -1 because no image has been selected.
    if (m_CurrentImage < 0 || m_CurrentImage >= GetImageCount())
        return;
    m_Structure.LoadFromFile(GetTrackingResultPathForImage(GetImageFileName(m_CurrentImage)));
    RedrawImageView();
}

std::string CQuenmarkDoc::GetReferenceImageFileName() const
{
    return GetImageFileName(m_Tracked.GetReferenceImage());
}

void CQuenmarkDoc::CalcDisplacements(review::objectdata& structure, int imageIndex)
{
    // The option is read from the settings at each call, so a change in the display dialog takes
    // effect with the next calculation.
    m_Tracked.CalcDisplacements(structure, imageIndex, m_DisplaySettings.m_displacementShowPath);
}

void CQuenmarkDoc::CalcStrains(review::objectdata& structure)
{
    m_Tracked.CalcStrains(structure, m_DisplaySettings.m_polyDataUseNeighAvg);
}

void CQuenmarkDoc::AddTrackingSetName(const std::string& name)
{
    // The tab is told only when the test accepted the name; otherwise a name refused by the list
    // would still be added to the tab.
    if (!m_Test.AddTrackingSetName(name))
        return;
    if (IImageTab* tab = GetImageView())
        tab->AddTrackingSet(name);
}

void CQuenmarkDoc::DeleteTrackingSet(int n)
{
    const std::vector<std::string>& sets = m_Test.GetTrackingSets();
    if (n < 0 || static_cast<size_t>(n) >= sets.size())
        return;
    // The folder goes first because its name comes from the list by index. With sets A, B and C
    // and n = 1, index 1 would mean C once B had been removed.
    m_Tracked.DeleteSetFolder(sets[static_cast<size_t>(n)]);
    m_Test.RemoveTrackingSetName(n);
    // The results held may be the deleted set's: the next overlay reads the selected set's.
    m_Tracked.Unload();
}

// ---- the Image tab's tree and window ------------------------------------------

std::vector<std::string> CQuenmarkDoc::GetSelectedImageFileNames() const
{
    std::vector<std::string> names;
    std::vector<int> indices;
    GetSelectedImages(names, indices);
    return names;
}

std::vector<int> CQuenmarkDoc::GetSelectedImageIndices() const
{
    std::vector<std::string> names;
    std::vector<int> indices;
    GetSelectedImages(names, indices);
    return indices;
}

// The two lists run in parallel: entry i of one belongs to entry i of the other. Both are cleared
// first, so a caller's old contents are gone even when there is no Image tab.
void CQuenmarkDoc::GetSelectedImages(std::vector<std::string>& fileNames, std::vector<int>& indices) const
{
    fileNames.clear();
    indices.clear();
    const IImageTab* tab = GetImageView();
    if (!tab)
        return;
    for (int index : tab->GetSelectedImageIndices()) {
        // Indices outside the image list are dropped from both lists together. With 5 images, a
        // selection of 1, 7, 3 gives 1, 3 in that order.
        if (index >= 0 && index < GetImageCount()) {
            indices.push_back(index);
            fileNames.push_back(GetImageFileName(index));
        }
    }
}

void CQuenmarkDoc::GetSelectedImageItems(std::vector<std::string>& fileNames,
                                         std::vector<controls::TreeStepItem*>& items) const
{
    fileNames.clear();
    items.clear();
    const IImageTab* tab = GetImageView();
    if (!tab)
        return;
    for (controls::TreeStepItem* item : tab->GetSelectedImageItems()) {
        // An item contributes only its first image's name, even if it stands for more images. Null
        // items and those without a valid first image are skipped in both lists, which keeps them
        // parallel.
        if (item && item->FirstImage() >= 0 && item->FirstImage() < GetImageCount()) {
            items.push_back(item);
            fileNames.push_back(GetImageFileName(item->FirstImage()));
        }
    }
}

orbisk::ImageRect CQuenmarkDoc::GetImageSelectionRect() const
{
    const IImageTab* tab = GetImageView();
    return tab ? tab->GetImageSelectionRect() : orbisk::ImageRect();
}

void CQuenmarkDoc::SelectImageRangeInTree(const std::string& first, const std::string& last)
{
    IImageTab* tab = GetImageView();
    const int a = FindImageIndex(first);
    const int b = FindImageIndex(last);
    // Both names must be found, otherwise the selection stays as it is. The ends may come in
    // either order: indices 9 and 4 select 4 to 9.
    if (tab && a >= 0 && b >= 0)
        tab->SelectImageRangeInTree(std::min(a, b), std::max(a, b));
}

void CQuenmarkDoc::SelectImageInTree(const std::string& name)
{
    IImageTab* tab = GetImageView();
    const int index = FindImageIndex(name);
    if (tab && index >= 0)
        tab->SelectImageInTree(index);
}

void CQuenmarkDoc::SelectTreeItem(controls::TreeStepItem* item)
{
    if (IImageTab* tab = GetImageView())
        tab->SelectTreeItem(item);
}

void CQuenmarkDoc::RedrawImageView()
{
    if (IImageTab* tab = GetImageView())
        tab->RedrawImageWindow();
}

void CQuenmarkDoc::OnTrackingDisplaySettings()
{
    // The dialog works directly on the shared settings object, so nothing is copied back
    // afterwards; only the redraw depends on its answer.
    if (m_Dialogs.trackingDisplaySettings && m_Dialogs.trackingDisplaySettings(m_DisplaySettings))
        RedrawImageView();
}

// ---- data queries and commands ------------------------------------------------

FitData CQuenmarkDoc::GetFitData(const std::string& xName, const std::string& yName, double lower,
                                 double upper, const std::vector<ChartFilter>& filters) const
{
    FitData data = m_Test.GetDataTable().CollectFitData(xName, yName, lower, upper, filters);
    // The error also stays in the returned data, so a caller can tell a failed query from an empty
    // one even when no service is set and no message appears.
    if (!data.error.empty() && m_Ui)
        m_Ui->MessageBox(data.error, "", orbisk::MB_OK);
    return data;
}

NearestPoint CQuenmarkDoc::FindNearestPoint(const std::string& xName, const std::string& yName, double x,
                                            double y, const std::vector<ChartFilter>& filters) const
{
    return m_Test.GetDataTable().FindNearestPoint(xName, yName, x, y, filters);
}

void CQuenmarkDoc::EditComments()
{
    if (!m_Dialogs.editComments)
        return;
    // The log as it stands now: the control program may have written it since
    // the test opened here, and a save replaces the whole log. Comments saved
    // elsewhere while the dialog is open are replaced only when the user says
    // so; an unchanged text writes nothing and needs no question.
    const controls::SharedLogEdit log = controls::CommentsLogEdit(m_Test.LogFile("_Comments.log"));
    const std::string before = log.ReadAtOpen();
    // Set before the dialog runs, so the test holds the log's present text even if the user
    // cancels.
    m_Test.SetComments(before);
    // Captures local variables by reference, so the dialog may call this only while it is running
    // and must not keep it.
    const auto maySave = [&](const std::string& text) {
        const std::string lines = controls::CommentsLines(text);
        // The text is compared in its normalised form, so a difference only in the final line
        // ending counts as unchanged. A changed text needs a service that can ask the question;
        // without one the answer is false.
        return lines == before || (m_Ui != nullptr && log.MayReplace(lines, *m_Ui));
    };
    // Every line ends in a line feed, the last one too, as the log reads back.
    const std::string after = controls::CommentsLines(m_Dialogs.editComments(before, maySave));
    if (after == before)
        return;
    // The new text is held before the write, and saving takes it from there. A failed write
    // therefore leaves the edit in memory.
    m_Test.SetComments(after);
    SaveCommentsLog();
}

// ---- specimen logs ----------------------------------------------------------------

bool CQuenmarkDoc::WriteInFolder(const std::filesystem::path& folder, const std::function<bool()>& write)
{
    // A failure to make it shows when the file cannot be written.
    std::error_code ignored;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(folder, ignored);
    // Runs before this function returns, which is why callers may capture their locals by
    // reference.
    return write();
}

void CQuenmarkDoc::LoadCommentsLog()
{
    m_Test.ReadCommentsLog();
}

bool CQuenmarkDoc::SaveCommentsLog()
{
    return WriteInFolder(m_Test.LogsFolder(), [this] {
        return m_Layout.WriteCommentsLog(m_Test.LogFile("_Comments.log"), m_Test.GetComments());
    });
}

void CQuenmarkDoc::LoadImageScaleLog()
{
    m_Test.ReadImageScaleLog();
}

bool CQuenmarkDoc::SaveImageScaleLog()
{
    return WriteInFolder(m_Test.LogsFolder(), [this] {
        return m_Layout.WriteImageScaleLog(m_Test.LogFile("_ImageScale.log"), m_Test.GetImageScale());
    });
}

controls::SharedLogEdit CQuenmarkDoc::ImageScaleLogEdit() const
{
    // The test's scale is the log as it read at the test's opening, or as this
    // program saved it since.
    return controls::ImageScaleLogEdit(m_Test.LogFile("_ImageScale.log"), m_Test.GetImageScale());
}

CQuenmarkDoc::LoadedDimensionsLog CQuenmarkDoc::LoadDimensionsLog()
{
    // Taken before the log is read, since that reading can replace the test's dimensions; the
    // comparison at the end needs the old text.
    const std::string held = m_Test.GetDimensions().ToText();
    // A log without a valid record leaves the dimensions, but the editor
    // still compares with the log as read.
    std::string read = m_Test.ReadDimensionsLog().ToText();
    // The edit object captures the log's path by value, not the document, so its later readings do
    // not depend on this object. The changed flag compares the test's dimensions before and after
    // the reading, so a valid record equal to those already held gives false.
    return {controls::DimensionsLogEdit(
                [log = m_Test.LogFile("_Dimensions.log")] {
                    return AnalysisFileIO::ReadDimensionsLog(log).ToText();
                },
                std::move(read)),
            m_Test.GetDimensions().ToText() != held};
}

bool CQuenmarkDoc::SaveDimensionsLog()
{
    return WriteInFolder(m_Test.LogsFolder(), [this] {
        return m_Layout.WriteDimensionsLog(m_Test.LogFile("_Dimensions.log"), m_Test.GetDimensions());
    });
}

bool CQuenmarkDoc::UsesMillimetreUnits() const
{
    // With an axis table the machine type alone decides and the profile is not consulted.
    if (m_Test.HasAxisTable())
        return orbisk::ControllerSystemType != orbisk::kSystemPryllox;
    // Repeats the fallback of GetProfile, which is not const and so cannot be called here.
    const orbisk::SettingsStore* profile = m_Profile ? m_Profile : &m_OwnProfile;
    // A missing entry gives 0, hence not millimetres; a stored value other than 0 selects them.
    return profile->GetInt("Settings", "SpecimenUnitsMillimetres", 0) != 0;
}

// ---- analysis files -----------------------------------------------------------------

std::filesystem::path CQuenmarkDoc::GetTestAnalysisFolder() const
{
    return m_Test.GetLocation().testFolder / "Analysis";
}

void CQuenmarkDoc::SetNamedTemplateFolders(const std::filesystem::path& templates,
                                           const std::filesystem::path& preferences)
{
    m_NamedTemplatesFolder = templates;
    m_NamedPreferencesFolder = preferences;
}

void CQuenmarkDoc::LoadLayoutPreferences()
{
    // The result is stored rather than applied, because the tabs may not exist yet when the test
    // is opened; both view pointers can be null here.
    m_Layout.SetLayoutPreferences(m_Layout.ReadLayoutFile(GetTestAnalysisFolder() / "preferences.lay",
                                                          GetDataView(), GetImageView(), true));
}

void CQuenmarkDoc::LoadTestAnalysisTemplate()
{
    m_AnalysisTemplate =
        m_Layout.ReadTemplateFile(GetTestAnalysisFolder() / "template.cfrs", GetDataView(), true);
}

bool CQuenmarkDoc::SaveLayoutPreferences()
{
    const IDataTab* data = GetDataView();
    // The Data tab is required because it is passed by reference below. The Image tab is passed as
    // a pointer and may be missing.
    if (!data)
        return false;
    const std::filesystem::path folder = GetTestAnalysisFolder();
    return WriteInFolder(
        folder, [&] { return m_Layout.WriteLayoutFile(folder / "preferences.lay", *data, GetImageView()); });
}

bool CQuenmarkDoc::SaveTestAnalysisTemplate()
{
    const IDataTab* data = GetDataView();
    if (!data)
        return false;
    // Counts before the write and whatever its outcome; a call that stopped above for want of a
    // Data tab is not counted.
    ++m_AnalysisTemplateSaves;
    const std::filesystem::path folder = GetTestAnalysisFolder();
    return WriteInFolder(folder, [&] {
        return m_Layout.WriteTemplateFile(folder / "template.cfrs", *data, GetResultsView());
    });
}

std::string CQuenmarkDoc::ChooseTemplateName(bool load)
{
    const std::string name = m_Dialogs.chooseAnalysisTemplate ? m_Dialogs.chooseAnalysisTemplate(load) : "";
    // The name becomes part of a file path in the named folders, so one that fails the test is
    // turned into the empty string. Callers then need a single check for a cancelled dialog, a
    // missing dialog and an unusable name.
    return IsTemplateName(name) ? name : std::string();
}

void CQuenmarkDoc::OnLoadAnalysisTemplate()
{
    const std::string name = ChooseTemplateName(true);
    if (name.empty())
        return;
    std::error_code error;
    // The two folders are tested independently, so a set-up can be applied in part when only one
    // exists. The error_code form makes an unreadable or missing folder count as absent instead of
    // throwing.
    if (std::filesystem::is_directory(m_NamedPreferencesFolder, error))
        m_Layout.ReadLayoutFile(m_NamedPreferencesFolder / (name + ".lay"), GetDataView(), GetImageView(),
                                false);
    if (std::filesystem::is_directory(m_NamedTemplatesFolder, error))
        m_Layout.ReadTemplateFile(m_NamedTemplatesFolder / (name + ".cfrs"), GetDataView(), false);
}

void CQuenmarkDoc::OnSaveAnalysisTemplate()
{
    const IDataTab* data = GetDataView();
    // The user is asked only when there is a Data tab to save from. A non-empty name therefore
    // also proves that the pointer is not null where the lambdas below dereference it.
    const std::string name = data ? ChooseTemplateName(false) : std::string();
    if (name.empty())
        return;
    // One name makes two files: "run" gives run.cfrs here and run.lay below. The second is written
    // even if the first fails.
    WriteInFolder(m_NamedTemplatesFolder, [&] {
        return m_Layout.WriteTemplateFile(m_NamedTemplatesFolder / (name + ".cfrs"), *data, GetResultsView());
    });
    WriteInFolder(m_NamedPreferencesFolder, [&] {
        return m_Layout.WriteLayoutFile(m_NamedPreferencesFolder / (name + ".lay"), *data, GetImageView());
    });
}

void CQuenmarkDoc::OnTestRenamer()
{
    if (m_Dialogs.renameTest)
        m_Dialogs.renameTest(m_Test.GetLocation().testFolder);
}

} // namespace quenmark
