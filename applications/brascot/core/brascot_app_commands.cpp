// The commands of the application object: those that exist with or without a
// document.
#include "brascot/core/app_dialogs.h"
#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/collect_new_flow.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/controller_probe.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/document_views.h"
#include "brascot/core/review_openings.h"
#include "images/image_loader.h"
#include "platform/busy_runner.h"
#include "platform/program_folder.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <memory>

namespace brascot {

namespace fs = std::filesystem;

namespace {

// How soon Exit looks again at a modal window or long work in its way.
constexpr int kExitRetryMs = 50;

} // namespace

// The commands follow which helper objects exist at the moment of the call. Analyze has two ways
// to run, the program on disk or the built-in review, so either one enables it. The error_code
// overload makes a failed look at the disk count as no program instead of throwing.
void CBrascotApp::UpdateCommands(CommandState& state)
{
    const bool dialogs = m_Dialogs != nullptr && m_Windows != nullptr;
    const bool review = dialogs && m_ReviewOpenings != nullptr;
    std::error_code error;
    state.Enable(ID_COLLECT_NEW, dialogs && !m_CollectNew);
    state.Enable(ID_REVIEW_PROTOCOL, review);
    state.Enable(ID_ANALYZE_AND_REVIEW_IMAGES,
                 m_Windows != nullptr && (fs::is_regular_file(GetAnalysisProgram(), error) || review));
    state.Enable(ID_IMPORT_IMAGES, review);
    state.Enable(ID_PROCESS_QUEUED_TRACKING_JOBS, m_Windows != nullptr);
    state.Enable(ID_APP_ABOUT, dialogs);
    state.Enable(ID_APP_EXIT, true);
}

// True means the id belongs to the application, even when its handler then did nothing, for
// example while a flow is already running. Only an unknown id gives false.
bool CBrascotApp::OnCommand(int id)
{
    switch (id) {
    case ID_COLLECT_NEW:
        OnCollectNew();
        return true;
    case ID_REVIEW_PROTOCOL:
        OnReviewProtocol();
        return true;
    case ID_ANALYZE_AND_REVIEW_IMAGES:
        OnAnalyzeAndReviewImages();
        return true;
    case ID_IMPORT_IMAGES:
        OnImportImages();
        return true;
    case ID_PROCESS_QUEUED_TRACKING_JOBS:
        if (m_Windows != nullptr)
            m_Windows->ShowProcessQueueTool();
        return true;
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_APP_EXIT:
        OnAppExit();
        return true;
    default:
        return false;
    }
}

// Each way out ends in FinishExit: at once after a silent save, after the running test has
// stopped, or after the save questions. m_bExitAfterRun holds back only requests that ask, so an
// exit with ask false still goes through while a run is being stopped.
void CBrascotApp::OnAppExit(bool ask)
{
    if (m_bExiting || m_Windows == nullptr || (ask && m_bExitAfterRun))
        return;
    if (!ask) {
        // Nobody is there to answer: what was edited is kept in its test.
        for (CBrascotDoc* document : Documents())
            document->SaveEditsWithoutAsking();
        FinishExit();
        return;
    }
    if (CBrascotDoc* running = RunningDocument()) {
        // The run ends as Stop ends it, and the program once its report is answered.
        if (!running->ConfirmStopToClose(true) || m_bExiting)
            return;
        // Set before StopThenClose, so that the callback clears it last even if it should be
        // called at once.
        m_bExitAfterRun = true;
        running->StopThenClose([this] {
            m_bExitAfterRun = false;
            FinishExit();
        });
        return;
    }
    // A signal that came while the question was open ends the program itself.
    if (!SaveAllModified() || m_bExiting)
        return;
    FinishExit();
}

// From here the exit is no longer called off. m_bExiting lets a single ContinueExit chain start,
// however many requests come in, and it also stops OnCollectNew from beginning a test.
void CBrascotApp::FinishExit()
{
    if (m_bExiting || m_Windows == nullptr)
        return;
    m_bExiting = true;
    ContinueExit();
}

// Gives the first running document in the order of m_Documents, or null when none runs. The list
// keeps ownership.
CBrascotDoc* CBrascotApp::RunningDocument() const
{
    for (const auto& document : m_Documents) {
        if (document->IsRunning())
            return document.get();
    }
    return nullptr;
}

// The answer is for closing the window right now. A running document gets false even after a yes,
// because it is discarded later, from the callback. A window that is not the last closes without a
// save question, since the document stays open in the others.
bool CBrascotApp::MayCloseDocumentWindow(CBrascotDoc& document, bool lastWindow)
{
    // Its windows go together once its report is answered.
    if (document.IsStoppingToClose())
        return false;
    if (document.IsRunning()) {
        if (document.ConfirmStopToClose(false)) {
            document.StopThenClose([this, &document] {
                // The callback comes later, and the document may have been discarded by then. Its
                // address is only compared with the open ones, and it is used only when found.
                const std::vector<CBrascotDoc*> open = Documents();
                if (std::find(open.begin(), open.end(), &document) != open.end())
                    DiscardDocument(document);
            });
        }
        return false;
    }
    return !lastWindow || document.SaveModified();
}

// Stops at the first document that is not settled: with three open and a refusal at the second,
// the third is not asked, while the first may already be saved. Callers close documents only after
// a true.
bool CBrascotApp::SaveAllModified()
{
    for (CBrascotDoc* document : Documents()) {
        if (!document->SaveModified())
            return false;
    }
    return true;
}

// Runs again every kExitRetryMs until no modal window was left to end and no work is busy. Each
// round repeats the cancel, so work that began in between is cancelled too.
void CBrascotApp::ContinueExit()
{
    if (m_Windows == nullptr)
        return;
    // A dialog's loop, or a machine being connected for a test, comes back
    // before its test is closed: both still use it. An export or a tracking
    // run is cancelled instead of waited for: it could hold the end for minutes.
    m_Windows->CancelBusyWorkForExit();
    if (m_Windows->EndModalWindows() || m_Windows->IsBusy()) {
        m_Timers.CallAfter(kExitRetryMs, [this] { ContinueExit(); });
        return;
    }
    // The quit is requested from the callback, so it comes after the documents have closed. The
    // windows are checked again because that may be later than this call.
    CloseAllDocuments([this] {
        if (m_Windows != nullptr)
            m_Windows->QuitLater(0);
    });
}

// m_CollectNew is also the mark that a flow is running: UpdateCommands disables the command while
// it is set. A refused call returns without calling done.
void CBrascotApp::OnCollectNew(std::function<void(CBrascotDoc*)> done)
{
    if (m_CollectNew || m_bExiting)
        return;
    m_CollectNew = std::make_unique<CollectNewFlow>(*this);
    m_CollectNew->Run([this, done = std::move(done)](CBrascotDoc* document) {
        // The flow goes once it has returned.
        m_Timers.CallAfter(0, [this] { m_CollectNew.reset(); });
        // The flow is still set while done runs, so a new flow asked for from inside done would be
        // refused.
        if (done)
            done(document);
    });
}

// Needs m_Windows to be set. The work writes only to the two shared objects, which both callbacks
// keep alive, and the members are filled in the second callback, before done sees the result.
void CBrascotApp::ProbeController(std::function<void(int found, bool cancelled)> done)
{
    auto probed = std::make_shared<ProbedController>();
    // Stays -1 when the work ends before a result was stored.
    auto found = std::make_shared<int>(-1);
    // Read before the work starts, so the work itself uses a copy of the path and not the
    // application's settings.
    const fs::path hardware = GetHardwareFilePath();
    m_Windows->Busy().Run(
        "Looking for the controller...",
        [this, probed, found, hardware](const std::atomic<bool>&) {
            *found = brascot::ProbeController(hardware, *probed, &Ui());
            return true;
        },
        [this, probed, found, done = std::move(done)](bool, bool cancelled) {
            m_ControllerType = probed->identity.controllerType;
            m_bControllerConnected = probed->connected;
            m_SystemType = static_cast<uint8_t>(probed->identity.systemType);
            m_SystemSubType = static_cast<uint8_t>(probed->identity.subType);
            m_SystemVariant = static_cast<uint8_t>(probed->identity.thirdCode);
            m_ProductName = probed->product;
            m_CollectionType = probed->identity.collectionType;
            m_ProbedAxes = probed->axes;
            done(*found, cancelled);
        });
}

// The values are given by position and must stay in the order ProbedIdentity takes them.
ProbedIdentity CBrascotApp::ProbedIdentityOf() const
{
    return {m_ControllerType, m_SystemType, m_SystemSubType, m_SystemVariant, m_CollectionType};
}

fs::path CBrascotApp::GetAnalysisProgram() const
{
    return orbisk::ProgramFolder() / "quenmark";
}

// Every check that can turn the request down comes before CloseAllDocuments. The order also keeps
// the save questions away from a user whose chosen test is refused anyway. m_bReviewOpened is set
// only once a test got through, so a cancelled first choice starts in the working folder again.
void CBrascotApp::OnReviewProtocol()
{
    if (m_Dialogs == nullptr || m_ReviewOpenings == nullptr)
        return;
    // The open test stays when nothing is chosen instead.
    const fs::path test = m_Dialogs->AskTestFile(m_bReviewOpened ? GetLastUsedDir() : GetTestWorkingDir());
    if (test.empty() || RefusedForReview(test, ReviewKind::Protocol) || !SaveAllModified())
        return;
    CloseAllDocuments();
    m_bReviewOpened = true;
    m_ReviewOpenings->OpenForProtocolReview(test);
}

// True means refused, and the user has then been told why. Callers check m_ReviewOpenings first,
// as it is used here unchecked.
bool CBrascotApp::RefusedForReview(const fs::path& test, ReviewKind review)
{
    const std::string refused = m_ReviewOpenings->ReviewRefusal(test, review);
    if (!refused.empty())
        m_Ui.MessageBox(refused, "Review", orbisk::MB_OK | orbisk::MB_ICONERROR);
    return !refused.empty();
}

void CBrascotApp::OnAnalyzeAndReviewImages()
{
    // The analysis program opens its own file dialog; the programs share files only.
    if (const fs::path program = GetAnalysisProgram(); fs::is_regular_file(program)) {
        if (m_Windows != nullptr && !m_Windows->StartProgram(program, {"-open"}))
            m_Ui.MessageBox("The analysis program could not be started:\n" + program.string(), "",
                            orbisk::MB_ICONERROR);
        // The built-in review is not tried when the program is there but fails to start.
        return;
    }
    if (m_Dialogs == nullptr || m_ReviewOpenings == nullptr)
        return;
    const fs::path test = m_Dialogs->AskTestFile(GetLastUsedDir());
    if (test.empty() || RefusedForReview(test, ReviewKind::Images) || !SaveAllModified())
        return;
    CloseAllDocuments();
    // The folder that holds the test folders.
    SetLastUsedDir(test.parent_path().parent_path().string());
    m_ReviewOpenings->OpenForImageReview(test);
}

void CBrascotApp::OnImportImages()
{
    if (m_Dialogs == nullptr || m_ReviewOpenings == nullptr)
        return;
    // No value means the dialog was cancelled and ends quietly; a selection that yields no image
    // is answered with a message.
    const std::optional<std::vector<std::string>> selection = m_Dialogs->AskImportSelection(GetLastUsedDir());
    if (!selection)
        return;
    const std::vector<std::string> images = ImportImageList(*selection);
    if (images.empty()) {
        m_Ui.MessageBox(NoImagesText(*selection), "Import Images", orbisk::MB_OK | orbisk::MB_ICONWARNING);
        return;
    }
    if (!SaveAllModified())
        return;
    CloseAllDocuments();
    // The first image stands for all, even when they come from several folders. With
    // /lab/Shots/Day1/a.jpg first, the folder is /lab/Shots/Day1 and the next dialog starts in
    // /lab/Shots.
    const fs::path folder = fs::path(images.front()).parent_path();
    SetLastUsedDir(folder.parent_path().string());
    m_ReviewOpenings->OpenImportedImages(images, folder);
}

void CBrascotApp::OnAppAbout()
{
    if (m_Dialogs != nullptr)
        m_Dialogs->ShowAbout();
}

namespace {

bool HasImageName(const orbisk::CImageLoader& loader, const fs::path& path)
{
    return loader.GetFileFormat(path.filename().string()) != orbisk::FILE_FORMAT_NONE;
}

// A file chosen by name holds an image, not only an image's name.
bool HoldsImage(const orbisk::CImageLoader& loader, const fs::path& path)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // Starts below zero, so a file whose pixel type was not filled in is not taken for an image.
    int32_t pixelType = -1;
    return HasImageName(loader, path) && loader.ReadImageInfo(path.string(), width, height, pixelType) == 0 &&
           pixelType >= 0;
}

} // namespace

// Entries keep the order of the selection, and a folder is replaced by its own image files. Those
// are judged by name alone, while a file chosen directly must also be readable as an image.
// Duplicates stay: a file chosen together with its folder is listed twice.
std::vector<std::string> ImportImageList(const std::vector<std::string>& selection)
{
    // Whatever the review can load: TIFF, JPEG, PNG and BMP.
    const orbisk::CImageLoader loader;
    std::vector<std::string> images;
    for (const std::string& entry : selection) {
        std::error_code error;
        if (!fs::is_directory(entry, error)) {
            if (HoldsImage(loader, entry))
                images.push_back(entry);
            continue;
        }
        std::vector<std::string> found;
        // A folder that cannot be opened gives an empty range here instead of throwing. Subfolders
        // are not entered.
        for (const fs::directory_entry& file : fs::directory_iterator(entry, error)) {
            if (!file.is_directory(error) && HasImageName(loader, file.path()))
                found.push_back(file.path().string());
        }
        // Directory order is unspecified, so the names are sorted for a stable result. The
        // comparison is by character: a10.jpg comes before a2.jpg, and capitals before small
        // letters.
        std::sort(found.begin(), found.end());
        images.insert(images.end(), found.begin(), found.end());
    }
    return images;
}

// Each entry puts its line break in front, which leaves a blank line under the heading and none at
// the end. The folder test is the one ImportImageList makes, so the reason given fits how the
// entry was handled.
std::string NoImagesText(const std::vector<std::string>& selection)
{
    std::string text = "No Images Selected\n";
    for (const std::string& entry : selection) {
        std::error_code error;
        text += "\n" + fs::path(entry).filename().string() +
                (fs::is_directory(entry, error) ? ": a folder without image files."
                                                : ": no image the review reads (TIFF, JPEG, PNG or BMP).");
    }
    return text;
}

} // namespace brascot
