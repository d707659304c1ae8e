/*
 * Holds the tracking editor's field values and moves them between the document's settings, stored
 * set files and the TrackingSet that a run takes. Open fills the fields, from the opened set's
 * file when editing, else from settings and preferences; later operations change them together
 * with the document's structure and view. PrepareRun then saves the source structure and packs the
 * fields into a set with its own structure copy, and FinishRun registers the name after success.
 * The source and target lists hold display names, which become file names when the document or a
 * set needs them.
 */
#include "review/tracking_editor_model.h"

#include "review/folder_files.h"
#include "review/object_data.h"
#include "review/tracking_document.h"
#include "review/tracking_runner.h"
#include "review/tracking_set_file.h"

#include "display/image_view_settings.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"
#include "tracking/tracking_settings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

namespace review {

namespace {

// These are the view's mode numbers, not the editor's operation numbers: operation 1 is add (mode
// 3), 2 is move (mode 1) and 3 is delete (mode 2).
constexpr int kPointModeMove = 1;
constexpr int kPointModeDelete = 2;
constexpr int kPointModeAdd = 3;
constexpr int kPointModeSelect = 4;
constexpr size_t kMaxNameLength = 255;

// The sorted target list's insertion.
void InsertSorted(std::vector<std::string>& list, const std::string& name)
{
    // The list must already be sorted by the same case-sensitive order. An equal name goes in
    // after the existing one, so duplicates are kept; callers that don't want them check first.
    list.insert(std::upper_bound(list.begin(), list.end(), name), name);
}

std::string LastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// The given name itself is never tried, even when it is free: "Set" gives "Set_2", then "Set_3" if
// that exists, and so on. An empty name comes back empty.
std::string NextUniqueTrackingName(const std::string& name,
                                   const std::function<bool(const std::string&)>& exists)
{
    std::string next = name;
    // Each turn makes a new name; the document holds finitely many sets.
    while (!next.empty()) {
        // Walks back over the trailing digits, so digits ends as the index of the first one, or as
        // the length when there are none.
        size_t digits = next.size();
        while (digits > 0 && next[digits - 1] >= '0' && next[digits - 1] <= '9')
            --digits;
        long long number = 0;
        const char* end = next.data() + next.size();
        // Leading zeros are lost: "Set009" becomes "Set10". A number too large to parse, or one
        // that adding 1 would overflow, is left alone and gets "_2" appended instead.
        if (digits < next.size() && std::from_chars(next.data() + digits, end, number).ec == std::errc() &&
            number < std::numeric_limits<long long>::max())
            next = next.substr(0, digits) + std::to_string(number + 1);
        else
            next += "_2";
        if (next.size() > kMaxNameLength)
            next.resize(kMaxNameLength);
        if (!exists(next))
            break;
    }
    return next;
}

TrackingEditorModel::TrackingEditorModel(TrackingDocument& document, orbisk::UiService& ui,
                                         std::string caption, bool editing, std::string openedSetName)
    : m_Document(document), m_Ui(ui), m_Caption(std::move(caption)), m_Editing(editing),
      m_OpenedSetName(std::move(openedSetName))
{
}

// Both branches can bring in values that the settings hide, so DropHiddenChoices has to come after
// them. Without sample data a new set starts with deformable templates off; for an opened set the
// field stays as read, and BuildTrackingSet checks the sample data again before adding ratios.
void TrackingEditorModel::Open()
{
    if (m_Editing) {
        LoadTrackingSet(TrackingSetPath(m_OpenedSetName));
    } else {
        CopyFromSettings(true);
        if (!m_Document.HasSampleData())
            m_Fields.deformableTemplates = false;
        ApplyPreferences();
    }
    DropHiddenChoices();
}

// A choice the user cannot see could not be switched off either, so it is taken out of the fields.
// Value 2 of templateFrom is the hybrid source and falls back to 0.
void TrackingEditorModel::DropHiddenChoices()
{
    const orbisk::TrackingSettings& settings = m_Document.Settings();
    if (!settings.m_EnableRotation)
        m_Fields.includeRotation = false;
    if (!settings.m_EnableHybridSource && m_Fields.templateFrom == 2)
        m_Fields.templateFrom = 0;
}

void TrackingEditorModel::CopyFromSettings(bool includeHybridEvery)
{
    const orbisk::TrackingSettings& s = m_Document.Settings();
    TrackingEditorFields& f = m_Fields;
    f.searchX = s.m_SearchX;
    f.searchY = s.m_SearchY;
    f.templateX = s.m_SourceX;
    f.templateY = s.m_SourceY;
    f.templateFrom = s.m_TemplateFrom;
    f.searchCenterAt = s.m_SearchCenterAt;
    f.deformableTemplates = s.m_UseDeformableTemplates;
    if (includeHybridEvery)
        f.hybridEvery = s.m_HybridEvery;
    f.includeRotation = s.m_TrackSpecial;
    f.groupSize = s.m_RigidGroupSize;
    f.degreeRange = s.m_DegreeRange;
    f.angleIncrement = s.m_AngleIncrement;
    f.subPixel = s.m_SubPixel;
    f.binningTemplate = s.m_BinningTemplate;
    f.binningSearch = s.m_BinningSearch;
    f.trackGroupPointsIndependently = s.m_Option1;
    f.expandPixels = s.m_ExpandPixels;
}

// Sets the add mode directly instead of calling SetPointsOperation(1), whose check for images
// could refuse it: the lists are filled only at the end of this method.
void TrackingEditorModel::ApplyPreferences()
{
    const orbisk::TrackingSettings& settings = m_Document.Settings();
    if (settings.m_PointsOperation == 1) {
        m_Fields.pointsOperation = 1;
        m_Document.SetPointMode(kPointModeAdd);
        m_PointsEdited = true;
    }
    if (settings.m_TrackingNamePref)
        m_Fields.name = LastPathComponent(m_Document.TestFolder());
    if (settings.m_ImagesPref == 1) {
        m_Fields.sources.clear();
        m_Fields.targets.clear();
        const std::vector<std::string> images = m_Document.ImageFileNames();
        // With three images the first becomes the source and the other two the targets. With fewer
        // than two, both lists stay empty, as a set needs a source and a target.
        if (images.size() >= 2) {
            m_Fields.sources.push_back(m_Document.GetImageDisplayName(images[0]));
            for (size_t i = 1; i < images.size(); ++i)
                InsertSorted(m_Fields.targets, m_Document.GetImageDisplayName(images[i]));
        }
    }
}

TrackingEditorControls TrackingEditorModel::Controls() const
{
    const orbisk::TrackingSettings& settings = m_Document.Settings();
    const TrackingEditorFields& f = m_Fields;
    TrackingEditorControls c;
    c.deformableEnabled = m_Document.HasSampleData();
    c.rotationShown = settings.m_EnableRotation;
    c.hybridShown = settings.m_EnableHybridSource;
    // Without rotation the template size is open and the range is closed. With rotation by group
    // it is the reverse, and with points tracked independently the size opens again while the
    // group fields stay enabled.
    c.templateSizeEnabled = !f.includeRotation || f.trackGroupPointsIndependently;
    c.groupFieldsEnabled = f.includeRotation;
    c.rangeEnabled = f.includeRotation && !f.trackGroupPointsIndependently;
    c.everyEnabled = f.templateFrom == 2;
    if (f.includeRotation && f.trackGroupPointsIndependently)
        c.expandLabel = "Outside Margin (pix)";
    return c;
}

void TrackingEditorModel::Warn(const std::string& text) const
{
    m_Ui.MessageBox(text, m_Caption, orbisk::MB_OK | orbisk::MB_ICONWARNING);
}

// Keeps the field and the view's point mode in step. Adding points needs a source and a target;
// without them the operation falls back to 0 and the view keeps its mode.
void TrackingEditorModel::SetPointsOperation(int operation)
{
    m_Fields.pointsOperation = operation;
    switch (operation) {
    case 1:
        if (m_Fields.sources.empty() || m_Fields.targets.empty()) {
            Warn(kSelectImagesFirst);
            m_Fields.pointsOperation = 0;
        } else {
            ShowImagesInView();
            m_Document.SetPointMode(kPointModeAdd);
        }
        m_PointsEdited = true;
        break;
    case 2:
        m_Document.SetPointMode(kPointModeMove);
        m_PointsEdited = true;
        break;
    case 3:
        m_Document.SetPointMode(kPointModeDelete);
        m_PointsEdited = true;
        break;
    // Any other number, 0 included, ends as operation 0 with the select mode. This branch leaves
    // m_PointsEdited alone, so PrepareRun can call it without marking the points as changed.
    default:
        m_Fields.pointsOperation = 0;
        m_Document.SetPointMode(kPointModeSelect);
        break;
    }
}

// Comes before CreateGrid: it brings up the images and puts the view in select mode, so that there
// can be a rectangle for CreateGrid to read. When it returns false, only the warning has happened.
bool TrackingEditorModel::PrepareGrid()
{
    if (m_Fields.sources.empty() || m_Fields.targets.empty()) {
        Warn(kSelectImagesFirst);
        return false;
    }
    ShowImagesInView();
    m_Fields.pointsOperation = 0;
    m_Document.SetPointMode(kPointModeSelect);
    return true;
}

bool TrackingEditorModel::CreateGrid(unsigned xPoints, unsigned yPoints)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    m_Document.GetImageSelectionRect(left, top, right, bottom);
    // Without a rectangle every point would sit on one spot (or off the
    // image), and its strains would read 0 whatever the specimen did.
    if (left == right || top == bottom || std::min(left, right) < 0 || std::min(top, bottom) < 0) {
        Warn(kDrawRectangleFirst);
        return false;
    }
    // BuildGrid takes one less than the number of points each way: 5 by 4 points are passed as 4
    // and 3. The cast comes before the subtraction, so the arithmetic is signed.
    m_Document.Structure().BuildGrid(static_cast<int32_t>(xPoints) - 1, static_cast<int32_t>(yPoints) - 1,
                                     left, top, right, bottom);
    m_Document.RefreshImageView();
    return true;
}

void TrackingEditorModel::DeleteAllPoints()
{
    m_Document.Structure().Clear();
    m_Document.RefreshImageView();
    m_PointsEdited = true;
}

void TrackingEditorModel::DeselectAllPoints()
{
    m_Document.Structure().DeselectAllPoints();
    m_Document.RefreshImageView();
}

// Only the first selected image counts, and an empty selection keeps the present source. The full
// file name is kept as well, so that ShowImagesInView can select it without rebuilding it from the
// display name.
void TrackingEditorModel::SetSourceFromBrowser()
{
    const std::vector<std::string> selected = m_Document.SelectedImageFileNames();
    if (selected.empty())
        return;
    m_Fields.sources = {m_Document.GetImageDisplayName(selected.front())};
    m_SourceFile = selected.front();
}

// Replaces the whole list, so an empty browser selection leaves no targets, unlike
// SetSourceFromBrowser, which then changes nothing.
void TrackingEditorModel::SetTargetsFromBrowser()
{
    m_Fields.targets.clear();
    for (const std::string& file : m_Document.SelectedImageFileNames())
        InsertSorted(m_Fields.targets, m_Document.GetImageDisplayName(file));
}

void TrackingEditorModel::AddTargetsFromBrowser()
{
    for (const std::string& file : m_Document.SelectedImageFileNames()) {
        const std::string name = m_Document.GetImageDisplayName(file);
        // Names differing only in case count as the same image here, although the list's sort
        // order does tell them apart.
        const bool listed = std::any_of(m_Fields.targets.begin(), m_Fields.targets.end(),
                                        [&name](const std::string& t) { return EqualsNoCase(t, name); });
        if (!listed)
            InsertSorted(m_Fields.targets, name);
    }
}

void TrackingEditorModel::DeleteTargets(const std::vector<int>& positions)
{
    std::vector<int> sorted = positions;
    // Erasing from the highest position down keeps the remaining positions valid. Repeats go
    // first, as a second erase at one position would remove its neighbour: {1, 3, 1} erases 3,
    // then 1.
    std::sort(sorted.rbegin(), sorted.rend());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int position : sorted) {
        if (position >= 0 && static_cast<size_t>(position) < m_Fields.targets.size())
            m_Fields.targets.erase(m_Fields.targets.begin() + position);
    }
}

std::string TrackingEditorModel::FileOf(const std::string& displayName) const
{
    return m_Document.GetImageFileName(displayName);
}

// A source picked in the browser is selected alone, whatever the targets are. Otherwise the
// selection runs from the source to the first target in sorted order, or is the source alone when
// there are no targets.
void TrackingEditorModel::ShowImagesInView()
{
    if (m_Fields.sources.empty())
        return;
    if (!m_SourceFile.empty())
        m_Document.SelectImageInTree(m_SourceFile);
    else if (m_Fields.targets.empty())
        m_Document.SelectImageInTree(FileOf(m_Fields.sources.front()));
    else
        m_Document.SelectImageRangeInTree(FileOf(m_Fields.sources.front()), FileOf(m_Fields.targets.front()));
}

// Resets the document's own settings and then copies them into the fields, so the reset reaches
// beyond this editor. The hybrid interval, the name, the images and the points operation keep
// their values.
void TrackingEditorModel::ResetDefaults()
{
    orbisk::TrackingSettings& settings = m_Document.Settings();
    settings.ResetSearchParameters();
    const int32_t every = m_Fields.hybridEvery;
    CopyFromSettings(false);
    m_Fields.hybridEvery = every;
    if (!m_Document.HasSampleData())
        m_Fields.deformableTemplates = false;
    if (!settings.m_EnableRotation)
        m_Fields.includeRotation = false;
}

// The reverse of CopyFromSettings: a search parameter added to one needs its line in the other, or
// a saved default would not come back. The last call writes the settings to the profile.
void TrackingEditorModel::SetAsDefault()
{
    orbisk::TrackingSettings& s = m_Document.Settings();
    const TrackingEditorFields& f = m_Fields;
    s.m_SearchX = f.searchX;
    s.m_SearchY = f.searchY;
    s.m_SourceX = f.templateX;
    s.m_SourceY = f.templateY;
    s.m_TemplateFrom = f.templateFrom;
    s.m_SearchCenterAt = f.searchCenterAt;
    s.m_UseDeformableTemplates = f.deformableTemplates;
    s.m_TrackSpecial = f.includeRotation;
    s.m_RigidGroupSize = f.groupSize;
    s.m_DegreeRange = f.degreeRange;
    s.m_AngleIncrement = f.angleIncrement;
    s.m_SubPixel = f.subPixel;
    s.m_BinningTemplate = f.binningTemplate;
    s.m_BinningSearch = f.binningSearch;
    s.m_Option1 = f.trackGroupPointsIndependently;
    s.m_ExpandPixels = f.expandPixels;
    s.SaveSearchParameters(m_Document.Profile());
}

// For a set named SetA this ends in SetA/SetA.trk: folder and file share the name.
std::string TrackingEditorModel::TrackingSetPath(const std::string& name) const
{
    namespace fs = std::filesystem;
    return (fs::path(m_Document.TestFolder()) / m_Document.TrackingFolderName() / name / (name + ".trk"))
        .string();
}

bool TrackingEditorModel::SaveSourceStructure()
{
    if (m_Fields.sources.empty())
        return false;
    const std::string file = FileOf(m_Fields.sources.front());
    const size_t dot = file.rfind('.');
    // Cuts at the last dot only, so Run1.000002.000.jpg is saved as Run1.000002.000.O.
    // TrackedStructures builds its result paths the same way and thus finds the source image among
    // the tracked ones.
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    namespace fs = std::filesystem;
    const fs::path path =
        fs::path(m_Document.TestFolder()) / m_Document.TrackingFolderName() / m_Fields.name / (stem + ".O");
    return m_Document.Structure().SaveToFile(path.string(), &m_Ui);
}

// Fills the set from the fields, the settings and the document. The structure pointer refers to
// the document's live structure and owns nothing; PrepareRun redirects it to a copy.
void TrackingEditorModel::BuildTrackingSet(TrackingSet& set)
{
    const TrackingEditorFields& f = m_Fields;
    const orbisk::TrackingSettings& settings = m_Document.Settings();
    set.testFolder = m_Document.TestFolder();
    set.imageDir = m_Document.ImageFolder();
    set.sourceImage = f.sources.empty() ? std::string() : FileOf(f.sources.front());
    set.trackingFolder = m_Document.TrackingFolderName();
    set.name = f.name;
    set.searchX = f.searchX;
    set.searchY = f.searchY;
    set.templateX = f.templateX;
    set.templateY = f.templateY;
    set.templateFrom = f.templateFrom;
    set.searchCenterAt = f.searchCenterAt;
    set.hybridEvery = f.hybridEvery;
    set.useDeformableTemplates = f.deformableTemplates;
    set.includeRotation = f.includeRotation;
    set.rigidGroupSize = f.groupSize;
    set.degreeRange = f.degreeRange;
    set.angleIncrement = f.angleIncrement;
    set.subPixel = f.subPixel;
    set.binningTemplate = f.binningTemplate;
    set.binningSearch = f.binningSearch;
    set.trackGroupPointsIndependently = f.trackGroupPointsIndependently;
    set.expandPixels = f.expandPixels;
    set.useMultiThreadTracking = settings.m_UseMultiThreadTracking;
    set.usePyramidTracking = settings.m_UsePyramidTracking;
    set.threadCount = m_Document.WorkerCount();
    set.applyPreProcessing = settings.m_ApplyPreProcessing;
    set.deformationFactor = 0.85;
    set.plainImageNames = m_Document.ImportedImages();
    set.fromOtherSet = m_Editing;
    set.pointsEdited = m_PointsEdited;
    set.otherSetName = m_OpenedSetName;
    set.hasError = set.hasWarning = false;
    set.message.clear();
    set.warning.clear();
    set.structure = &m_Document.Structure();
    set.targetImages.clear();
    set.stretchX.clear();
    set.stretchY.clear();
    const int systemType = m_Document.SystemType();
    // The stretch lists either stay empty or get one entry per target, so that entry k belongs to
    // targetImages[k].
    for (size_t k = 0; k < f.targets.size(); ++k) {
        set.targetImages.push_back(FileOf(f.targets[k]));
        if (!f.deformableTemplates || !m_Document.HasSampleData())
            continue;
        // With templateFrom 1, source S and targets A, B, C, the ratios are taken for S to A, A to
        // B and B to C; otherwise each is taken from S. Without a source the target is compared
        // with itself.
        const std::string& reference = f.templateFrom == 1 && k > 0
                                           ? f.targets[k - 1]
                                           : (f.sources.empty() ? f.targets[k] : f.sources[0]);
        // An unknown ratio (0) would shrink the template to a sliver: it stays undeformed.
        const auto known = [](double ratio) { return ratio > 0 ? ratio : 1.0; };
        const double r = known(m_Document.GetStretchRatioX(reference, f.targets[k]));
        // Type 0 takes both ratios from the document. Type 8 has only r, for X, and derives Y; the
        // others, including -1 while no type is reported, use r for Y and derive X. The derived
        // side shrinks as r grows: r = 1.1 gives 1 + 0.4 * (1 - 1.1) = 0.96, and r = 1 gives 1.
        if (systemType == 0) {
            set.stretchX.push_back(r);
            set.stretchY.push_back(known(m_Document.GetStretchRatioY(reference, f.targets[k])));
        } else if (systemType == 8) {
            set.stretchX.push_back(r);
            set.stretchY.push_back(1 + 0.4 * (1 - r));
        } else {
            set.stretchY.push_back(r);
            set.stretchX.push_back(1 + 0.4 * (1 - r));
        }
    }
}

PointMode TrackingEditorModel::RunPointMode() const
{
    return m_Document.RunPointMode();
}

// The set ends up pointing at the caller's structure, so that object must outlive the use of the
// set. The copy keeps the run's data apart from the document's structure.
void TrackingEditorModel::PrepareRun(TrackingSet& set, objectdata& structure)
{
    SetPointsOperation(0);
    SaveSourceStructure();
    set = TrackingSet();
    BuildTrackingSet(set);
    structure = m_Document.Structure();
    // Has to follow BuildTrackingSet, which sets this pointer to the document's structure.
    set.structure = &structure;
}

int TrackingEditorModel::PreviewTemplates()
{
    TrackingSet set;
    objectdata structure;
    PrepareRun(set, structure);
    std::vector<orbisk::PointList2> outlines;
    TrackingEnvironment env;
    env.ui = &m_Ui;
    env.caption = m_Caption;
    const int result = TrackingTemplatePreview(false, set, outlines, true, env);
    // A negative result returns before the view is touched, so an earlier preview stays as it was.
    if (result < 0)
        return result;
    orbisk::CImageViewSettings& view = m_Document.ViewSettings();
    view.m_TemplatePreviewOutlines.clear();
    for (const orbisk::PointList2& outline : outlines) {
        // This reference holds for one turn only, since the next emplace_back may move the
        // vector's elements.
        std::vector<orbisk::OutlinePoint>& corners = view.m_TemplatePreviewOutlines.emplace_back();
        for (const auto& p : outline)
            corners.push_back({p.x(), p.y()});
    }
    view.m_ShowTemplatePreview = true;
    m_Document.RefreshImageView();
    return result;
}

void TrackingEditorModel::FinishRun(int result)
{
    // Other results leave the document's list of sets and its selection alone.
    if (result == 1)
        m_Document.AddTrackingSet(m_Fields.name);
}

// Reads the stored points straight into the document's structure, replacing the editor's
// parameters and images too. A message from the reader is shown but does not stop the load: the
// fields take whatever the set then holds.
void TrackingEditorModel::LoadTrackingSet(const std::string& path)
{
    TrackingSet set;
    set.structure = &m_Document.Structure();
    TrackingSetFileRead(path, set);
    if (!set.message.empty())
        m_Ui.MessageBox(set.message, m_Caption, orbisk::MB_OK);
    TrackingEditorFields& f = m_Fields;
    CopyParameters(set);
    f.name = set.name;
    f.sources.clear();
    f.targets.clear();
    std::string file;
    if (!set.sourceImage.empty() && m_Document.FindImageFileName(set.sourceImage, file))
        f.sources.push_back(m_Document.GetImageDisplayName(file));
    for (const std::string& target : set.targetImages) {
        // Stored names are matched by partial text against the document's images; a target that
        // matches none is left out of the list without a message.
        if (!target.empty() && m_Document.FindImageFileName(target, file))
            InsertSorted(f.targets, m_Document.GetImageDisplayName(file));
    }
    ShowImagesInView();
    m_Document.RefreshImageView();
    // The name always changes here, SetA to SetA_2 for example, so a run of the edited set does
    // not go into the opened set's folder unless the user types that name again. m_OpenedSetName
    // still tells where it came from.
    f.name = MakeUniqueTrackingName(f.name);
}

// Copies the search parameters only. Names, images and points are left to the callers, which lets
// LoadTemplateSettings use it without disturbing the present set.
void TrackingEditorModel::CopyParameters(const TrackingSet& set)
{
    TrackingEditorFields& f = m_Fields;
    f.searchX = set.searchX;
    f.searchY = set.searchY;
    f.templateX = set.templateX;
    f.templateY = set.templateY;
    f.templateFrom = set.templateFrom;
    f.searchCenterAt = set.searchCenterAt;
    f.hybridEvery = set.hybridEvery;
    f.deformableTemplates = set.useDeformableTemplates;
    f.includeRotation = set.includeRotation;
    f.groupSize = set.rigidGroupSize;
    f.degreeRange = set.degreeRange;
    f.angleIncrement = set.angleIncrement;
    f.subPixel = set.subPixel;
    f.binningTemplate = set.binningTemplate;
    f.binningSearch = set.binningSearch;
    f.trackGroupPointsIndependently = set.trackGroupPointsIndependently;
    f.expandPixels = set.expandPixels;
}

std::filesystem::path TrackingEditorModel::TemplateFolder() const
{
    return m_Document.TemplateFolder();
}

std::string TrackingEditorModel::TrackingFolderName() const
{
    return m_Document.TrackingFolderName();
}

bool TrackingEditorModel::LoadTemplateSettings(const std::filesystem::path& file)
{
    // The set's own points belong to the images it was made on: they are
    // read aside and dropped.
    objectdata points;
    TrackingSet set;
    set.structure = &points;
    // On failure the method returns before any field has changed, so the editor keeps its earlier
    // values.
    if (!TrackingSetFileRead(file.string(), set)) {
        m_Ui.MessageBox(set.message, m_Caption, orbisk::MB_OK | orbisk::MB_ICONWARNING);
        return false;
    }
    CopyParameters(set);
    // As for a new set: without the test's sample sizes no template can
    // follow the specimen's stretch.
    if (!m_Document.HasSampleData())
        m_Fields.deformableTemplates = false;
    // A template may have been stored with rotation or the hybrid source on while the present
    // settings hide them.
    DropHiddenChoices();
    return true;
}

std::string TrackingEditorModel::MakeUniqueTrackingName(const std::string& name) const
{
    return NextUniqueTrackingName(name,
                                  [this](const std::string& n) { return m_Document.TrackingSetExists(n); });
}

} // namespace review
