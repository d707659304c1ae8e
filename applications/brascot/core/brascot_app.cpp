/*
 * Keeps the program-wide state and takes test documents from creation to destruction. InitInstance
 * stores the windows and makes the main frame, and a timer call finishes start-up. An open
 * document is owned by m_Documents; on closing it moves to m_LeavingDocuments until its worker has
 * ended, and a timer call then destroys it. The settings accessors go straight to the profile,
 * while the layout reads camera sizes from members. LayoutViews must run before LayoutFor gives
 * rectangles for the real screen, since it stores the metrics that LayoutFor starts from.
 */
#include "brascot/core/brascot_app.h"

#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/collect_new_flow.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_views.h"
#include "brascot/core/video_displays.h"
#include "collections/collection.h"
#include "platform/busy_runner.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <utility>

namespace brascot {
namespace {

// Profile section names: changing one would leave the values already stored under it unread.
constexpr const char* kSettings = "Settings";
constexpr const char* kDataPreferences = "DataPreferences";

} // namespace

CBrascotApp::CBrascotApp(orbisk::SettingsStore& profile, orbisk::UiService& ui, DeferredCalls& timers)
    : m_Profile(profile), m_Ui(ui), m_Timers(timers)
{
    // The library's questions carry the program's name too.
    orbisk::SetProgramName(kProgramName);
}

// Defined here because the header only forward declares the types that the unique_ptr members own,
// and destroying them needs the full definitions.
CBrascotApp::~CBrascotApp() = default;

void CBrascotApp::InitInstance(AppWindows& windows, const StartOptions& options,
                               std::function<void(bool)> done)
{
    m_Windows = &windows;
    // The sizes are read once into members. The SetLastCamera functions write only the profile, so
    // whoever changes a size must set the member too, as CamerasOpened does.
    m_LastCameraWidth = m_Profile.GetInt(kSettings, "LastCameraWidth", 2448);
    m_LastCameraHeight = m_Profile.GetInt(kSettings, "LastCameraHeight", 2024);
    m_LastCamera2Width = m_Profile.GetInt(kSettings, "LastCamera2Width", 1024);
    m_LastCamera2Height = m_Profile.GetInt(kSettings, "LastCamera2Height", 768);
    if (!windows.ShowSplash()) {
        m_Ui.MessageBox("Failed to create splash screen", "", orbisk::MB_ICONERROR);
        done(false);
        return;
    }
    // The main frame is made while the splash is on screen; it shows once the
    // splash has stayed its minimum, with the event loop running (the splash
    // paints and can be dragged meanwhile).
    if (!m_Windows->CreateMainFrame()) {
        // The splash stays up until it is hidden explicitly, so this failure path takes it down
        // before reporting.
        m_Windows->HideSplash();
        done(false);
        return;
    }
    // The lambda is mutable so that the captured callback can be moved on to FinishStartup; in a
    // plain lambda it would be const and copied.
    m_Timers.CallAfter(options.splashMinimumMs,
                       [this, done = std::move(done)]() mutable { FinishStartup(std::move(done)); });
}

void CBrascotApp::FinishStartup(std::function<void(bool)> done)
{
    // The frame appears before the splash goes, so there is no moment with neither on screen.
    m_Windows->ShowMainFrameMaximized();
    m_Windows->HideSplash();
    RaiseProcessPriority();
    done(true);
}

std::filesystem::path CBrascotApp::GetRootFolder() const
{
    // A program in /opt/app/bin has the root /opt/app.
    return orbisk::ProgramFolder().parent_path();
}

std::filesystem::path CBrascotApp::GetHardwareFilePath() const
{
    return m_HardwareFile.empty() ? orbisk::ProgramFolder() / "Hardware.ini" : m_HardwareFile;
}

std::filesystem::path CBrascotApp::FolderOrRoot(const char* key, const char* rootChild) const
{
    // A value stored as empty counts as absent. With the root /opt/app and nothing stored,
    // "Templates" gives /opt/app/Templates; whether the folder exists is not checked here.
    const std::string stored = m_Profile.GetString(kSettings, key, "");
    if (!stored.empty())
        return stored;
    return GetRootFolder() / rootChild;
}

std::filesystem::path CBrascotApp::GetTemplateDir() const
{
    return FolderOrRoot("TemplateDir", "Templates");
}

std::filesystem::path CBrascotApp::GetTestWorkingDir() const
{
    return FolderOrRoot("TestWorkingDir", "Data");
}

std::filesystem::path CBrascotApp::GetLastUsedDir() const
{
    return FolderOrRoot("LastUsedDir", "Data");
}

void CBrascotApp::SetLastUsedDir(const std::string& folder)
{
    m_Profile.SetString(kSettings, "LastUsedDir", folder);
}

void CBrascotApp::SetTemplateDir(const std::string& folder)
{
    m_Profile.SetString(kSettings, "TemplateDir", folder);
}

void CBrascotApp::SetTestWorkingDir(const std::string& folder)
{
    m_Profile.SetString(kSettings, "TestWorkingDir", folder);
}

void CBrascotApp::SetTestFilename(const std::string& name)
{
    m_Profile.SetString(kSettings, "TestFilename", name);
}

void CBrascotApp::SetTestTemplate(const std::string& name)
{
    // The key depends on m_CollectionType at the moment of the call, so the machine kind must be
    // known before a template is stored or read.
    m_Profile.SetString(kSettings, TestTemplateKey(), name);
}

const char* CBrascotApp::TestTemplateKey() const
{
    // Each machine kind remembers its own: another kind's would run its sets as this one's.
    return m_CollectionType == orbisk::kMicroCompressionCollectionType ? "MicroTestTemplate" : "TestTemplate";
}

std::string CBrascotApp::GetTestFilename() const
{
    const std::string stored = m_Profile.GetString(kSettings, "TestFilename", "");
    // An absent name and one stored as empty both end as "Test001", unlike the template name,
    // where the two cases differ.
    return stored.empty() ? "Test001" : stored;
}

std::string CBrascotApp::GetTestTemplate() const
{
    const bool micro = m_CollectionType == orbisk::kMicroCompressionCollectionType;
    const std::string stored =
        m_Profile.GetString(kSettings, TestTemplateKey(), micro ? "MicroDemo" : "Demo");
    return stored.empty() ? "NotSpecified" : stored;
}

int CBrascotApp::GetFactoryAccess() const
{
    return m_Profile.GetInt(kSettings, "FactoryAccess", 0);
}

void CBrascotApp::SetFactoryAccess(int value)
{
    m_Profile.SetInt(kSettings, "FactoryAccess", value);
}

void CBrascotApp::SetLastCameraWidth(int value)
{
    m_Profile.SetInt(kSettings, "LastCameraWidth", value);
}

void CBrascotApp::SetLastCameraHeight(int value)
{
    m_Profile.SetInt(kSettings, "LastCameraHeight", value);
}

void CBrascotApp::SetLastCamera2Width(int value)
{
    m_Profile.SetInt(kSettings, "LastCamera2Width", value);
}

void CBrascotApp::SetLastCamera2Height(int value)
{
    m_Profile.SetInt(kSettings, "LastCamera2Height", value);
}

void CBrascotApp::GetLastImageStrainRect(int& centreX, int& centreY, int& extentX, int& extentY) const
{
    // Each coordinate has its own default, so a profile holding only some of them yields a mix of
    // stored and default values.
    centreX = m_Profile.GetInt(kSettings, "LastImagestrainCenterX", 1024);
    centreY = m_Profile.GetInt(kSettings, "LastImagestrainCenterY", 1024);
    extentX = m_Profile.GetInt(kSettings, "LastImagestrainExtentX", 500);
    extentY = m_Profile.GetInt(kSettings, "LastImagestrainExtentY", 500);
}

void CBrascotApp::SetLastImageStrainRect(int centreX, int centreY, int extentX, int extentY)
{
    m_Profile.SetInt(kSettings, "LastImagestrainCenterX", centreX);
    m_Profile.SetInt(kSettings, "LastImagestrainCenterY", centreY);
    m_Profile.SetInt(kSettings, "LastImagestrainExtentX", extentX);
    m_Profile.SetInt(kSettings, "LastImagestrainExtentY", extentY);
}

int CBrascotApp::GetDataFormat() const
{
    return m_Profile.GetInt(kDataPreferences, "Format", 1);
}

void CBrascotApp::SetDataFormat(int value)
{
    m_Profile.SetInt(kDataPreferences, "Format", value);
}

int CBrascotApp::GetImageQuality() const
{
    return m_Profile.GetInt(kDataPreferences, "ImageQuality", 90);
}

void CBrascotApp::SetImageQuality(int value)
{
    m_Profile.SetInt(kDataPreferences, "ImageQuality", value);
}

int CBrascotApp::GetImageSubFolder() const
{
    return m_Profile.GetInt(kDataPreferences, "ImageSubFolder", 1);
}

void CBrascotApp::SetImageSubFolder(int value)
{
    m_Profile.SetInt(kDataPreferences, "ImageSubFolder", value);
}

void CBrascotApp::DetectDisplayDpi()
{
    // Without windows the current dpi stands, 96 at first, and is still marked as known. Only
    // LayoutViews reads it from the screen again after that.
    if (m_Windows != nullptr)
        m_nDpi = m_Windows->ScreenMetrics().dpi;
    m_bDpiKnown = true;
}

double CBrascotApp::GetDpiScale()
{
    if (!m_bDpiKnown)
        DetectDisplayDpi();
    // 96 dpi gives 1.0 and 144 dpi gives 1.5.
    return m_nDpi / 96.0;
}

bool CBrascotApp::IsLargeFonts()
{
    if (!m_bDpiKnown)
        DetectDisplayDpi();
    return m_nDpi >= 120;
}

void CBrascotApp::OpenDocumentFile(const std::filesystem::path& path, std::function<void(CBrascotDoc*)> done,
                                   const std::string& title)
{
    // An empty title takes the file name with its extension. The document is null only while there
    // are no windows.
    CBrascotDoc* document = NewDocument(title.empty() ? path.filename().string() : title);
    if (document == nullptr) {
        done(nullptr);
        return;
    }
    document->OnOpenDocument(path, [this, document, done = std::move(done)](bool opened) {
        if (opened) {
            done(document);
            return;
        }
        // Discarded before the callback, so a caller that gets null no longer finds the failed
        // document in Documents().
        DiscardDocument(*document);
        done(nullptr);
    });
}

CBrascotDoc* CBrascotApp::NewDocument(const std::string& title)
{
    if (m_Windows == nullptr)
        return nullptr;
    // The list owns the document through a unique_ptr, so the raw pointer taken next stays valid
    // when the vector grows.
    m_Documents.push_back(std::make_unique<CBrascotDoc>(*this, m_Windows->Views(), m_Windows->Busy()));
    CBrascotDoc* document = m_Documents.back().get();
    document->SetTitle(title);
    document->OpenViewFromTemplate(kBlankView);
    return document;
}

void CBrascotApp::DiscardDocument(CBrascotDoc& document)
{
    m_Windows->Views().CloseViews(document);
    // If closing the views has already reported the document as closed, this call finds it gone
    // from m_Documents and returns.
    OnDocumentViewsClosed(&document);
}

void CBrascotApp::OpenCommandLineFile(const std::filesystem::path& path,
                                      std::function<void(CBrascotDoc*)> done)
{
    // A test copied without its Logs folder still runs: its logs and phase
    // timing have their folder before the test opens. A test that does not
    // open leaves its folder as it was: the Logs folder made for it goes
    // again while nothing was written into it.
    const std::filesystem::path logs = path.parent_path() / "Logs";
    std::error_code error;
    // True only when this call created the folder, so one that was there before is never removed
    // below. A failure is not thrown, and the test is opened all the same.
    const bool made = std::filesystem::create_directories(logs, error);
    // For /data/T1/T1.tst the stem is /data/T1/Logs/T1. It is set before the opening starts, so
    // that logging begun there finds it.
    m_LogStem = (logs / path.stem()).string();
    OpenDocumentFile(path, [this, made, logs, done = std::move(done)](CBrascotDoc* document) {
        if (document != nullptr) {
            StartLiveTest(*document);
        } else if (made) {
            std::error_code notEmpty;
            // Removes only an empty folder; one with files in it sets the error code, which is
            // deliberately ignored.
            std::filesystem::remove(logs, notEmpty);
        }
        done(document);
    });
}

void CBrascotApp::StartLiveTest(CBrascotDoc& document)
{
    if (m_Windows != nullptr) {
        m_Windows->ShowReviewToolbar(false);
        m_Windows->ShowMachineToolbar(true);
    }
    document.StartTestThread();
}

void CBrascotApp::CloseAllDocuments(std::function<void()> closed)
{
    // Documents() returns a copy of the list, so taking documents out of m_Documents inside the
    // loop does not disturb it.
    for (CBrascotDoc* document : Documents()) {
        if (m_Windows != nullptr)
            m_Windows->Views().CloseViews(*document);
        OnDocumentViewsClosed(document);
    }
    if (!closed)
        return;
    // The documents just closed wait in m_LeavingDocuments together with any closed earlier. With
    // none waiting the callback runs within this call; otherwise the last one to go triggers it.
    if (m_LeavingDocuments.empty())
        closed();
    else
        m_WhenDocumentsClosed.push_back(std::move(closed));
}

void CBrascotApp::DetachWindows()
{
    // The windows pointer is cleared last because documents may still use the windows while they
    // are destroyed. A destroy call still pending from OnDocumentViewsClosed compares pointer
    // values only and then finds nothing to remove.
    m_Documents.clear();
    m_LeavingDocuments.clear();
    m_Windows = nullptr;
}

void CBrascotApp::OnDocumentViewsClosed(CBrascotDoc* document)
{
    const auto it = std::find_if(m_Documents.begin(), m_Documents.end(),
                                 [document](const auto& open) { return open.get() == document; });
    // Makes a second report of the same document harmless: ownership has already moved, so closing
    // is not begun twice.
    if (it == m_Documents.end())
        return;
    // Taken out of the list now, destroyed once whatever called here has
    // returned, and not before its worker has ended.
    m_LeavingDocuments.push_back(std::move(*it));
    m_Documents.erase(it);
    document->BeginClose();
    // Holds the document's pointer only to find its entry. If two documents are leaving, the first
    // call removes one and returns, and the second removes the other and runs the waiting
    // callbacks.
    const auto destroy = [this, document] {
        std::erase_if(m_LeavingDocuments,
                      [document](const auto& leaving) { return leaving.get() == document; });
        if (!m_LeavingDocuments.empty())
            return;
        // The list is swapped out first, so a callback that closes more documents and queues
        // another callback does not change the vector being walked.
        for (const std::function<void()>& closed : std::exchange(m_WhenDocumentsClosed, {}))
            closed();
    };
    // With no worker to wait for, only the deferral is needed: the caller may be code of the
    // document itself, which must return before the object goes.
    if (m_Windows == nullptr || !document->HasWorker()) {
        m_Timers.CallAfter(0, destroy);
        return;
    }
    // The worker may be asking a question: the GUI thread never waits on it.
    m_Windows->Busy().Run(
        "Stopping...",
        [document](const std::atomic<bool>&) {
            // The cancel flag is ignored, and so are the outcome flags afterwards: the document
            // must not be destroyed while its worker runs, so this join has to finish.
            document->JoinWorker();
            return true;
        },
        [this, destroy](bool, bool) { m_Timers.CallAfter(0, destroy); });
}

std::vector<CBrascotDoc*> CBrascotApp::Documents() const
{
    std::vector<CBrascotDoc*> documents;
    for (const auto& document : m_Documents)
        documents.push_back(document.get());
    return documents;
}

void CBrascotApp::LayoutViews()
{
    LayoutMetrics metrics;
    if (m_Windows != nullptr)
        metrics = m_Windows->ScreenMetrics();
    // Refreshes the cached dpi too, so a scale asked for later agrees with this layout.
    m_nDpi = metrics.dpi;
    m_bDpiKnown = true;
    // These members replace whatever area and camera sizes the screen metrics carried;
    // m_MainClientRect must therefore be up to date before the call.
    metrics.mainClient = m_MainClientRect;
    metrics.camera1Width = m_LastCameraWidth;
    metrics.camera1Height = m_LastCameraHeight;
    metrics.camera2Width = m_LastCamera2Width;
    metrics.camera2Height = m_LastCamera2Height;
    metrics.twoCameraLayout = m_bTwoCameraLayout;
    // Stored before the documents are laid out, because LayoutFor starts from this copy for each
    // of them.
    m_LayoutMetrics = metrics;
    m_Layout = ComputeViewLayout(metrics);
    m_nLargeToolbarSize = m_Layout.largeToolbarSize;
    m_nSmallToolbarSize = m_Layout.smallToolbarSize;
    if (m_Windows != nullptr)
        for (CBrascotDoc* document : Documents())
            ApplyLayout(*document);
}

void CBrascotApp::ApplyLayout(CBrascotDoc& document)
{
    const orbisk::Collection* collection = document.GetCollection();
    // A document without a collection has only its blank view, so there is nothing to place.
    if (collection == nullptr)
        return;
    DocumentViews& views = m_Windows->Views();
    if (views.HasView(document, kImageView)) {
        const double zoom = ReviewZoomFor(m_Layout.image, m_LastCameraWidth, m_LastCameraHeight);
        // The old zoom is saved before it is overwritten. The new one is fitted to the first
        // camera's picture and is the same in both directions, so a zoom chosen by hand is lost on
        // a new layout.
        document.m_dPrevZoom = document.m_dZoom;
        document.m_dZoom = {zoom, zoom};
    }
    views.ApplyLayout(document, LayoutFor(document));
    PlaceVideoWindows(document);
}

ViewRects CBrascotApp::LayoutFor(const CBrascotDoc& document) const
{
    // Works on a copy, so one document's panel height does not leak into the layout of another.
    LayoutMetrics metrics = m_LayoutMetrics;
    metrics.panelCompactHeight = document.GetPanelCompactHeight();
    const orbisk::Collection* collection = document.GetCollection();
    return collection != nullptr && collection->m_Type == orbisk::kMicroCompressionCollectionType
               ? ComputeStagelessLayout(metrics)
               : ComputeViewLayout(metrics);
}

void CBrascotApp::DockVideoWindows(const orbisk::Collection& collection)
{
    if (m_Windows == nullptr)
        return;
    // The list has a fixed place for each camera, and a place without a live display is null.
    for (orbisk::Display* video : VideoDisplaysOf(collection))
        if (video != nullptr)
            m_Windows->DockVideo(*video);
}

void CBrascotApp::PlaceVideoWindows(const CBrascotDoc& document)
{
    if (document.GetCollection() == nullptr)
        return;
    const std::array<orbisk::Display*, 2> videos = VideoDisplaysOf(*document.GetCollection());
    const ViewRects layout = LayoutFor(document);
    // The order must match that of the displays: index 0 is camera 1 and index 1 the second
    // camera.
    const Rect* places[] = {&layout.video1, &layout.video2};
    for (size_t i = 0; i < videos.size(); ++i)
        if (videos[i] != nullptr)
            videos[i]->SetWindowRect(places[i]->left, places[i]->top, places[i]->right, places[i]->bottom);
}

void CBrascotApp::CamerasOpened(int width, int height, int width2, int height2)
{
    // A size counts only when both its numbers are positive; a camera reported as 0 by 0 keeps its
    // remembered size.
    const bool first = width > 0 && height > 0;
    const bool second = width2 > 0 && height2 > 0;
    // Compared before the members are overwritten below, since afterwards no difference would be
    // left. With 2448 by 2024 remembered, opening 2448 by 2048 counts as a change.
    const bool changed = (first && (width != m_LastCameraWidth || height != m_LastCameraHeight)) ||
                         (second && (width2 != m_LastCamera2Width || height2 != m_LastCamera2Height));
    if (first) {
        // The inner assignment updates the member the layout reads, and the setter stores the same
        // value in the profile.
        SetLastCameraWidth(m_LastCameraWidth = width);
        SetLastCameraHeight(m_LastCameraHeight = height);
    }
    if (second) {
        SetLastCamera2Width(m_LastCamera2Width = width2);
        SetLastCamera2Height(m_LastCamera2Height = height2);
    }
    if (changed)
        LayoutViews();
}

void CBrascotApp::LockCallbackMutexes(bool lock)
{
    // A fixed locking order keeps two threads that take several of these from blocking each other.
    // The mutexes are not recursive, so each locking call needs a matching release on the same
    // thread before the next one.
    std::mutex* mutexes[] = {&m_StatusTextMutex, &m_UiEventMutex, &m_ChartPointMutex, &m_ChartRestartMutex,
                             &m_ChartDrawMutex};
    for (std::mutex* mutex : mutexes) {
        if (lock)
            mutex->lock();
        else
            mutex->unlock();
    }
}

void RaiseProcessPriority()
{
    static std::once_flag refusalLogged;
    // Above normal: a little ahead of ordinary processes, far from real time.
    if (setpriority(PRIO_PROCESS, 0, -5) != 0) {
        // errno is copied at once because later calls may overwrite it. Lowering the nice value
        // usually needs a privilege, so a refusal is an ordinary outcome and the program goes on
        // at its old priority.
        const int error = errno;
        std::call_once(refusalLogged, [error] {
            orbisk::MessageLog::GetInstance()->Write(
                std::string("The process priority could not be raised: ") + std::strerror(error) + "\n");
        });
    }
}

} // namespace brascot
