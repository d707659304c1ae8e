/*
 * Runs the review of a stored test, turning commands and selections into work on the image pane,
 * the browser and the frame's tools. SetTest comes first, because the paths for timing, samples
 * and tracking sets are built from what it stores. SelectImage then makes one image current and
 * loads its picture and tracking result before the pane is refreshed. The zoom is held both in the
 * document's pair and in the display settings, and m_ShownZoom keeps the value they last agreed
 * on, so a change on either side can be carried to the other.
 */
#include "brascot/core/brascot_review.h"

#include "brascot/core/command_ids.h"
#include "brascot/core/review_panes.h"
#include "collections/collection.h"
#include "devices/controller_axis.h"
#include "devices/vt_controller.h"
#include "images/image.h"
#include "review/image_tree.h"
#include "review/multi_set_protocol_times.h"
#include "review/review_zoom.h"
#include "tracking/tracking_preprocess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace brascot {

namespace fs = std::filesystem;

namespace {

// The zoom box's "%.0f%%" of a zoom factor.
std::string ZoomText(double zoom)
{
    char text[32];
    // Rounds to whole percent: a factor of 0.375 shows as "38%", and reading that text back gives
    // 0.38, not the exact factor.
    std::snprintf(text, sizeof text, "%.0f%%", zoom * 100);
    return text;
}

} // namespace

CBrascotReview::CBrascotReview(orbisk::SettingsStore& profile, ReviewFrameTools* const& tools,
                               std::array<double, 2>& zoom, std::array<double, 2>& previousZoom)
    : m_TrackingSettings(profile), m_Profile(profile), m_Tools(tools), m_dZoom(zoom),
      m_dPrevZoom(previousZoom), m_ShownZoom(zoom)
{
    // Read comes before the zoom lines so that the caller's pair wins over any zoom the profile
    // puts into the settings.
    m_DisplaySettings.Read(profile);
    m_DisplaySettings.m_ZoomX = zoom[0];
    m_DisplaySettings.m_ZoomY = zoom[1];
    // The graph and the set record keep pointers to members of this object, so a copied or moved
    // review would leave them pointing into the old one.
    m_ReviewGraph.m_Settings = &m_DisplaySettings;
    m_TrackingSetRecord.structure = &m_TrackingSetStructure;
}

CBrascotReview::~CBrascotReview()
{
    // Tools are shown with a reference to this review. Closing them in the destructor body lets
    // them go while all its members still exist.
    if (m_Tools)
        m_Tools->CloseTools(*this);
}
// ---- the test -------------------------------------------------------------------

void CBrascotReview::SetTest(const orbisk::Collection& collection, bool importedImages)
{
    // Kept as a pointer, not a copy: the collection must stay alive for as long as this review
    // uses it for the image folder, the axes and the image tree.
    m_pCollection = &collection;
    m_bImportedImages = importedImages;
    m_TestFolder = collection.m_TestFolder;
    m_TestName = collection.m_TestName;
    m_TrackingFolderName = collection.m_TrackingFolderName;
    m_Tracked.SetTestFolder(m_TestFolder, m_TrackingFolderName);
    // The assignment frees the previous protocol times, which m_Timing was given at the last
    // SetTest. The SetProtocol call must follow at once, before any timing query.
    m_ProtocolTimes = std::make_unique<review::MultiSetProtocolTimes>(collection.m_Protocol);
    m_Timing.SetProtocol(m_ProtocolTimes.get());
}

bool CBrascotReview::ReadPhaseTiming()
{
    return m_Timing.ReadPhaseTiming(m_TestFolder / "Logs" / (m_TestName + "_PhaseTiming.csv"));
}

bool CBrascotReview::ReadDataTable()
{
    return m_Samples.ReadDataTable(m_TestFolder / (m_TestName + "Data.csv"));
}

void CBrascotReview::LoadImageList(const fs::path& imageFolder)
{
    m_Images.Load(imageFolder, m_TestName);
}

void CBrascotReview::LoadImportedImages(const std::vector<std::string>& paths)
{
    m_Images.LoadImported(paths);
}

void CBrascotReview::LoadTrackingSetNames()
{
    // Clearing before the early return means a review with no test folder ends up with no sets,
    // not with those of the test before.
    m_TrackingSetNames.clear();
    if (m_TestFolder.empty())
        return;
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form a missing tracking folder gives an empty range instead of throwing,
    // so a test that was never tracked simply has no sets.
    for (const auto& entry : fs::directory_iterator(m_TestFolder / m_TrackingFolderName, error)) {
        if (entry.is_directory(error))
            names.push_back(entry.path().filename().string());
    }
    // The folder listing has no order of its own here.
    std::sort(names.begin(), names.end());
    // Positions in this list are the set numbers taken by DeleteTrackingSet and
    // GetTrackedImageIndices, so loading the names again can renumber sets that were added since.
    m_TrackingSetNames = std::move(names);
}

fs::path CBrascotReview::GetImageFolder() const
{
    return m_pCollection ? m_pCollection->m_ImageFolder : fs::path();
}

bool CBrascotReview::TrackingSetExists(const std::string& name) const
{
    return std::find(m_TrackingSetNames.begin(), m_TrackingSetNames.end(), name) != m_TrackingSetNames.end();
}

// ---- images -----------------------------------------------------------------------

int CBrascotReview::FindImageFileName(const std::string& text, std::string& fileName) const
{
    const review::ImageRecord* image = m_Images.At(FindImageIndex(text));
    if (image == nullptr)
        return -1;
    fileName = image->fileName;
    return 1;
}

std::string CBrascotReview::GetImageDisplayName(const std::string& fileName) const
{
    return m_bImportedImages ? fileName : review::ImageDisplayName(fileName);
}

std::string CBrascotReview::GetImageFileName(const std::string& displayName) const
{
    // Stored images carry the test name as a prefix: for test "T1", display name "a.tif" becomes
    // "T1.a.tif". Imported images use one name for both purposes.
    return m_bImportedImages ? displayName : m_TestName + "." + displayName;
}

std::string CBrascotReview::GetImageFileName(int index) const
{
    const review::ImageRecord* image = m_Images.At(index);
    return image == nullptr ? std::string() : image->fileName;
}

std::string CBrascotReview::GetImageDisplayNameAt(int index) const
{
    const review::ImageRecord* image = m_Images.At(index);
    return image == nullptr ? std::string() : image->displayName;
}

void CBrascotReview::GetReferenceImageFileName(std::string& fileName) const
{
    fileName = GetImageFileName(m_Tracked.GetReferenceImage());
}

const review::ImageDataSample* CBrascotReview::GetImageDataSample(int index) const
{
    return m_Images.GetImageDataSample(m_Samples, index);
}

double CBrascotReview::GetStretchRatioX(const std::string& a, const std::string& b) const
{
    return m_Images.GetStretchRatio(m_Samples, a, b, false);
}

double CBrascotReview::GetStretchRatioY(const std::string& a, const std::string& b) const
{
    return m_Images.GetStretchRatio(m_Samples, a, b, true);
}

// An index with no image changes nothing, so the previous image stays current. Otherwise the index
// is stored first, then the picture and its tracking result are loaded, and the pane is refreshed
// last so that it draws the two together.
void CBrascotReview::SelectImage(int index)
{
    const review::ImageRecord* image = m_Images.At(index);
    if (image == nullptr)
        return;
    m_nCurrentImage = index;
    m_ImageLoader.LoadImage(m_pImage, image->path);
    // Works on the loaded image itself, so the untouched picture can be had again only by
    // reloading it. Both the display switch and the tracking setting must be on.
    if (m_bShowPreprocessed && m_TrackingSettings.m_ApplyPreProcessing && m_pImage)
        orbisk::TrackingPreprocessImage(m_pImage);
    m_Structure.LoadFromFile(GetTrackingResultPath(image->fileName).string());
    RefreshImageView();
}

std::optional<review::ImageForces> CBrascotReview::GetImageForces(int index) const
{
    const review::ImageDataSample* sample = GetImageDataSample(index);
    if (sample == nullptr)
        return std::nullopt;
    return review::ImageForces{sample->forceX, sample->forceY};
}

std::vector<review::ImageTreeItem> CBrascotReview::BuildImageTree() const
{
    review::TreeImages images;
    images.times = m_Images.Times();
    for (const review::ImageRecord& image : m_Images.GetImages())
        images.names.push_back(image.fileName);
    // The nested tree needs the protocol and its phase times. Imported images, or a review without
    // a collection, get a flat list instead.
    if (m_bImportedImages || m_pCollection == nullptr)
        return review::BuildFlatImageTree(images.names);
    return review::BuildTestImageTree(m_pCollection->m_Protocol, m_Timing, images);
}

std::vector<uint16_t> CBrascotReview::GetAxisLoadUnits() const
{
    std::vector<uint16_t> units;
    if (const orbisk::vtController* controller = m_pCollection ? m_pCollection->GetController() : nullptr) {
        for (const orbisk::ControllerAxis& axis : controller->m_Axes)
            units.push_back(axis.loadUnitMask);
    }
    return units;
}

int CBrascotReview::GetAxisCount() const
{
    // Two axes are assumed unless a biaxial collection is set, which is then asked for its own
    // count.
    if (m_pCollection == nullptr || m_pCollection->m_Type != orbisk::kBiaxialCollectionType)
        return 2;
    return m_pCollection->GetAxisCount();
}

void CBrascotReview::SetPreProcessing(bool on)
{
    m_bShowPreprocessed = on;
    // Selecting the current image again reloads it from disk, which is what removes the
    // preprocessing when the switch goes off. With no current image this does nothing but keep the
    // switch.
    SelectImage(m_nCurrentImage);
}

std::vector<int> CBrascotReview::GetSelectedImageIndices() const
{
    return m_Browser ? m_Browser->GetSelectedImageIndices() : std::vector<int>();
}

void CBrascotReview::GetSelectedImageNames(std::vector<std::string>& names) const
{
    std::vector<int> indices;
    GetSelectedImages(names, indices);
}

void CBrascotReview::GetSelectedImages(std::vector<std::string>& names, std::vector<int>& indices) const
{
    names.clear();
    for (int index : GetSelectedImageIndices()) {
        names.push_back(GetImageFileName(index));
        indices.push_back(index);
    }
}

void CBrascotReview::GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const
{
    left = top = right = bottom = 0;
    if (m_ImagePane)
        m_ImagePane->GetSelectionRect(left, top, right, bottom);
}

void CBrascotReview::SelectImageInTree(const std::string& name)
{
    const int index = FindImageIndex(name);
    if (m_Browser && index >= 0)
        m_Browser->SelectImage(index);
}

void CBrascotReview::SelectImageRangeInTree(const std::string& first, const std::string& last)
{
    const int from = FindImageIndex(first);
    const int to = FindImageIndex(last);
    // Both ends must resolve to an image. If one name is unknown the selection is left alone
    // rather than cut down to the other end.
    if (m_Browser && from >= 0 && to >= 0)
        m_Browser->SelectImageSpan(from, to);
}

// ---- tracking sets ------------------------------------------------------------------

std::string CBrascotReview::GetSelectedTrackingSetName() const
{
    // Yields an empty name when there is no browser or no set is selected, and
    // GetTrackingResultPath passes that empty name on when it builds the path.
    return m_Browser && m_Browser->GetSelectedTrackingSetIndex() >= 0
               ? m_Browser->GetSelectedTrackingSetName()
               : std::string();
}

fs::path CBrascotReview::GetTrackingResultPath(const std::string& imageFileName) const
{
    return BuildTrackingResultPath(imageFileName, GetSelectedTrackingSetName());
}

void CBrascotReview::AddTrackingSet(const std::string& name)
{
    if (TrackingSetExists(name))
        return;
    // A new set goes at the end, not in sorted place, so the numbers of the existing sets stay
    // valid.
    m_TrackingSetNames.push_back(name);
    if (m_Browser)
        m_Browser->AddTrackingSet(name);
}

void CBrascotReview::DeleteTrackingSet(int set)
{
    if (set < 0 || static_cast<size_t>(set) >= m_TrackingSetNames.size())
        return;
    // The folder goes first because its name is read from the list entry erased next. Later sets
    // then move down by one: after deleting set 1 of three, the old set 2 is set 1.
    m_Tracked.DeleteSetFolder(m_TrackingSetNames[static_cast<size_t>(set)]);
    m_TrackingSetNames.erase(m_TrackingSetNames.begin() + set);
}

std::vector<int> CBrascotReview::GetTrackedImageIndices(int set) const
{
    if (set < 0 || static_cast<size_t>(set) >= m_TrackingSetNames.size())
        return {};
    return m_Tracked.GetTrackedImageIndices(m_TrackingSetNames[static_cast<size_t>(set)]);
}

int CBrascotReview::LoadSetTrackingResults()
{
    return m_Tracked.LoadTrackingResults();
}

void CBrascotReview::LoadCurrentImageTracking()
{
    const review::ImageRecord* image = m_Images.At(m_nCurrentImage);
    if (image == nullptr)
        return;
    // Rereads just the tracking result, leaving the picture loaded. The path depends on the set
    // selected in the browser, so this brings the overlay in line after that selection changes.
    m_Structure.LoadFromFile(GetTrackingResultPath(image->fileName).string());
    RefreshImageView();
}

void CBrascotReview::CalcDisplacements(review::objectdata& structure, int imageIndex)
{
    m_Tracked.CalcDisplacements(structure, imageIndex, m_DisplaySettings.m_displacementShowPath);
}

void CBrascotReview::CalcStrains(review::objectdata& structure)
{
    m_Tracked.CalcStrains(structure, m_DisplaySettings.m_polyDataUseNeighAvg);
}

void CBrascotReview::SetOverlayKind(int kind)
{
    m_DisplaySettings.m_OverlayKind = kind;
    RefreshImageView();
}

// ---- graph ------------------------------------------------------------------------------

void CBrascotReview::FillGraphFromImages(int first, int last, review::CSimpleGraph& graph) const
{
    std::vector<review::GraphSample> samples;
    // A negative first index, meaning no images, skips the loop, and the graph is given an empty
    // list. Images without a data sample add no point.
    for (int i = first; first >= 0 && i <= last; ++i) {
        if (const review::ImageDataSample* sample = GetImageDataSample(i))
            samples.push_back({sample->forceX, sample->forceY, sample->time});
    }
    graph.SetData(samples, first);
}

void CBrascotReview::SetReviewGraphRange(int set, int cycle, int repeat)
{
    // A negative cycle stands for the whole set: the start is taken from cycle 0 and the end from
    // the set's end time. For cycle 2 both times come from cycle 2.
    const double start = m_Timing.GetPhaseStartTime(set, std::max(cycle, 0), -1, repeat);
    const double end =
        cycle < 0 ? m_Timing.GetSetEndTime(set, repeat) : m_Timing.GetCycleEndTime(set, cycle, repeat);
    int first = -1;
    int last = -1;
    FindImagesInTimeRange(start, end, first, last);
    FillGraphFromImages(first, last, m_ReviewGraph);
}

void CBrascotReview::SetGraphMarker(int imageIndex)
{
    // The graph counts from its own first image: with a range that starts at image 10, image 12
    // gets marker index 2.
    m_ReviewGraph.SetMarkerIndex(imageIndex - m_ReviewGraph.FirstImageIndex());
}

void CBrascotReview::RefreshReviewGraph()
{
    if (m_Browser && (m_DisplaySettings.m_graphRangeType == 0 || m_DisplaySettings.m_graphRangeType == 1))
        m_Browser->RefreshGraph();
}

// ---- views ---------------------------------------------------------------------------------

orbisk::CImageViewSettings& CBrascotReview::GetDisplaySettings()
{
    // The layout sets the document's zoom pair; the settings show it from then on.
    if (m_dZoom != m_ShownZoom) {
        m_DisplaySettings.m_ZoomX = m_dZoom[0];
        m_DisplaySettings.m_ZoomY = m_dZoom[1];
        m_DisplaySettings.m_PrevZoomX = m_dPrevZoom[0];
        m_DisplaySettings.m_PrevZoomY = m_dPrevZoom[1];
        m_ShownZoom = m_dZoom;
    }
    return m_DisplaySettings;
}

void CBrascotReview::UpdateAllViews()
{
    // The image view's zoom rectangle changes the settings' zoom: the document's follows.
    const std::array<double, 2> shown{m_DisplaySettings.m_ZoomX, m_DisplaySettings.m_ZoomY};
    // A difference from m_ShownZoom means the settings were changed since the last agreement, so
    // their current and previous zoom are copied to the document. Setting m_ShownZoom as well
    // keeps GetDisplaySettings from copying the same change back.
    if (shown != m_ShownZoom) {
        m_dPrevZoom = {m_DisplaySettings.m_PrevZoomX, m_DisplaySettings.m_PrevZoomY};
        m_dZoom = m_ShownZoom = shown;
    }
    RefreshImageView();
}

void CBrascotReview::RefreshImageView()
{
    if (m_ImagePane)
        m_ImagePane->RefreshView();
}

void CBrascotReview::SetZoomText(const std::string& text)
{
    if (m_Tools)
        m_Tools->SetZoomText(text);
}

// ---- zoom ------------------------------------------------------------------------------------

void CBrascotReview::SetZoom(std::array<double, 2> zoom)
{
    m_dPrevZoom = m_dZoom;
    m_dZoom = zoom;
    // Called for its side effect: it copies the new pair into the display settings, which would
    // otherwise still hold the old zoom when the pane is refreshed.
    GetDisplaySettings();
    RefreshImageView();
}

void CBrascotReview::ShowZoom()
{
    // The box has room for one figure, so it shows the horizontal factor even when the two axes
    // differ.
    SetZoomText(ZoomText(m_dZoom[0]));
}

void CBrascotReview::ApplyZoomText(const std::string& text, bool rewrite)
{
    if (!m_pImage)
        return;
    // Read as the leading number, so "150%" is 150.
    double value = 0;
    // The scan also accepts words such as "inf" and "nan", hence the finite test. Text that gives
    // no usable number is ignored and left in the box.
    if (std::sscanf(text.c_str(), "%lf", &value) != 1 || !std::isfinite(value) || value <= 0)
        return;
    const double zoom = value / 100;
    // A zoom that cannot be shown is refused, and the box goes back to the zoom in force. An
    // accepted "150" gives 1.5 and, with rewrite on, is shown as "150%".
    if (!ZoomShows({zoom, zoom})) {
        ShowZoom();
        return;
    }
    if (rewrite)
        SetZoomText(ZoomText(zoom));
    SetZoom({zoom, zoom});
}

void CBrascotReview::OnZoomIn()
{
    // The limit is tested at twice the current zoom although the step adds 0.25: a side of 1000 at
    // zoom 1.5 is tested as 3000, not 1750. The caller makes sure that an image is loaded.
    if (m_pImage->m_Width * m_dZoom[0] * 2 >= review::kLargestZoomedSide ||
        m_pImage->m_Height * m_dZoom[1] * 2 >= review::kLargestZoomedSide)
        return;
    SetZoom({m_dZoom[0] + 0.25, m_dZoom[1] + 0.25});
    ShowZoom();
}

void CBrascotReview::OnZoomOut()
{
    // Below 0.3 the zoom is halved, since taking off 0.25 would reach zero or less: 0.5 goes to
    // 0.25, then to 0.125.
    const auto smaller = [](double z) { return z < 0.3 ? z * 0.5 : z - 0.25; };
    const std::array<double, 2> zoom{smaller(m_dZoom[0]), smaller(m_dZoom[1])};
    if (!ZoomShows(zoom))
        return;
    SetZoom(zoom);
    ShowZoom();
}

bool CBrascotReview::ZoomShows(std::array<double, 2> zoom) const
{
    return review::ZoomShowsImage(m_pImage->m_Width, m_pImage->m_Height, zoom[0]) &&
           review::ZoomShowsImage(m_pImage->m_Width, m_pImage->m_Height, zoom[1]);
}

// ---- commands ------------------------------------------------------------------------------

void CBrascotReview::UpdateCommands(CommandState& state)
{
    // The zoom commands stay enabled even with no image loaded. OnCommand and ApplyZoomText make
    // the check when the command arrives.
    for (int id : {ID_ZOOM_COMBO, ID_ZOOM_100, ID_ZOOM_IN, ID_ZOOM_OUT, ID_PREVIOUS_ZOOM, ID_ZOOM_RECTANGLE})
        state.Enable(id, true);
    state.Enable(ID_EDIT_COPY, m_ImagePane != nullptr);
    state.Enable(ID_EDIT_CUT, false);
    state.Enable(ID_EDIT_PASTE, false);
    state.Enable(ID_EXPORT_CURRENT_IMAGE, m_Tools != nullptr && m_ImagePane != nullptr);
    const std::pair<int, ReviewTool> tools[] = {
        {ID_EXPORT_DATA_POINTS, ReviewTool::ExportPoints},
        {ID_EXPORT_MOVIE, ReviewTool::Movie},
        {ID_SETTINGS_DATA_POINTS, ReviewTool::DataPointsSettings},
        {ID_DISPLACEMENTS, ReviewTool::DisplacementSettings},
        {ID_STRAINS, ReviewTool::StrainSettings},
        {ID_TEST_DATA, ReviewTool::DataOverlay},
        {ID_ADVANCED_TRACKING_PREFERENCES, ReviewTool::AdvancedTrackingSettings},
    };
    for (const auto& [id, tool] : tools)
        state.Enable(id, m_Tools != nullptr && m_Tools->CanShow(tool));
}

// Returns true when the command belongs to this review, even if it had nothing to do, and false
// for ids it does not know.
bool CBrascotReview::OnCommand(int id)
{
    switch (id) {
    case ID_ZOOM_COMBO:
        if (m_Tools)
            ApplyZoomText(m_Tools->GetZoomText(), true);
        return true;
    case ID_ZOOM_RECTANGLE:
        m_MouseModes.Set(8);
        return true;
    case ID_EDIT_COPY:
        OnCopyPicture();
        return true;
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return true; // sets are cut and pasted in a live test only
    case ID_EXPORT_CURRENT_IMAGE:
        OnExportCurrentImage();
        return true;
    case ID_EXPORT_DATA_POINTS:
        ShowTool(ReviewTool::ExportPoints);
        return true;
    case ID_EXPORT_MOVIE:
        ShowTool(ReviewTool::Movie);
        return true;
    case ID_SETTINGS_DATA_POINTS:
        OnDataPoints();
        return true;
    case ID_DISPLACEMENTS:
        OnDisplacements();
        return true;
    case ID_STRAINS:
        OnStrains();
        return true;
    case ID_TEST_DATA:
        OnTestData();
        return true;
    case ID_ADVANCED_TRACKING_PREFERENCES:
        ShowTool(ReviewTool::AdvancedTrackingSettings);
        return true;
    default:
        break;
    }
    // The zoom buttons act on a current image only.
    const bool zoom = id == ID_ZOOM_100 || id == ID_ZOOM_IN || id == ID_ZOOM_OUT || id == ID_PREVIOUS_ZOOM;
    if (!zoom)
        return false;
    if (!m_pImage)
        return true;
    if (id == ID_ZOOM_100) {
        SetZoom({1.0, 1.0});
        ShowZoom();
    } else if (id == ID_ZOOM_IN) {
        OnZoomIn();
    } else if (id == ID_ZOOM_OUT) {
        OnZoomOut();
    } else {
        SetZoom(m_dPrevZoom);
        ShowZoom();
    }
    return true;
}

void CBrascotReview::OnCopyPicture()
{
    if (m_ImagePane)
        m_ImagePane->CopyPicture({});
}

void CBrascotReview::OnExportCurrentImage()
{
    if (m_Tools == nullptr || m_ImagePane == nullptr)
        return;
    const fs::path file = m_Tools->AskPictureFile();
    // An empty path must not reach CopyPicture, because OnCopyPicture passes exactly that to ask
    // for a plain copy without a file.
    if (!file.empty())
        m_ImagePane->CopyPicture(file);
}

void CBrascotReview::ShowTool(ReviewTool tool)
{
    // CanShow is asked again here, so a command that arrives without a prior UpdateCommands cannot
    // open a tool the frame does not offer.
    if (m_Tools && m_Tools->CanShow(tool))
        m_Tools->Show(tool, *this);
}

bool CBrascotReview::HasReferenceImage()
{
    // Tracking results are loaded on first need, so the first call may read files. After loading,
    // -1 means that the set has no reference image.
    if (!m_Tracked.IsLoaded())
        LoadSetTrackingResults();
    return m_Tracked.GetReferenceImage() != -1;
}

void CBrascotReview::OnDisplacements()
{
    // Displacements are measured against a reference image, so without one the command ends
    // quietly, even where CanRun returned true. OnStrains follows the same rule.
    if (HasReferenceImage())
        ShowTool(ReviewTool::DisplacementSettings);
}

void CBrascotReview::OnStrains()
{
    if (HasReferenceImage())
        ShowTool(ReviewTool::StrainSettings);
}

void CBrascotReview::OnTestData()
{
    ShowTool(ReviewTool::DataOverlay);
}

void CBrascotReview::OnDataPoints()
{
    ShowTool(ReviewTool::DataPointsSettings);
}

bool CBrascotReview::CanOpenTrackingEditor() const
{
    return m_Tools && m_Tools->CanShow(ReviewTool::TrackingEditor);
}

void CBrascotReview::OpenTrackingEditor(bool editing, const std::string& name)
{
    if (CanOpenTrackingEditor())
        m_Tools->ShowTrackingEditor(*this, editing, name);
}

bool CBrascotReview::CanRun(review::BrowserCommand command) const
{
    switch (command) {
    case review::BrowserCommand::DataPoints:
        return m_Tools && m_Tools->CanShow(ReviewTool::DataPointsSettings);
    case review::BrowserCommand::Displacements:
        return m_Tools && m_Tools->CanShow(ReviewTool::DisplacementSettings);
    case review::BrowserCommand::Strains:
        return m_Tools && m_Tools->CanShow(ReviewTool::StrainSettings);
    case review::BrowserCommand::TestData:
        return m_Tools && m_Tools->CanShow(ReviewTool::DataOverlay);
    case review::BrowserCommand::ExportPoints:
        return m_Tools && m_Tools->CanShow(ReviewTool::ExportPoints);
    }
    // Reached for a value outside the listed commands, which therefore counts as one that cannot
    // run.
    return false;
}

void CBrascotReview::Run(review::BrowserCommand command)
{
    // Goes through the same handlers as OnCommand, so the browser and the frame's commands obey
    // the same reference image and tool checks.
    switch (command) {
    case review::BrowserCommand::DataPoints:
        OnDataPoints();
        break;
    case review::BrowserCommand::Displacements:
        OnDisplacements();
        break;
    case review::BrowserCommand::Strains:
        OnStrains();
        break;
    case review::BrowserCommand::TestData:
        OnTestData();
        break;
    case review::BrowserCommand::ExportPoints:
        ShowTool(ReviewTool::ExportPoints);
        break;
    }
}

} // namespace brascot
