// The document's openings of stored tests for review: protocol review, image
// review and imported images. None of them detects or connects a device.
#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/brascot_review.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_review_openings.h"
#include "brascot/core/document_views.h"
#include "brascot/core/review_panes.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "images/image_loader.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <fstream>
#include <system_error>

namespace brascot {

namespace fs = std::filesystem;

namespace {

const char* const kHardwareMissingStatus = "ERROR\nCannot load or find file: Hardware.ini\n";
const char* const kHardwareMissingMessage =
    "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be located in "
    "the same\nDirectory as this Brascot executable\n";

} // namespace

// Returns 1 with a collection in place, -2 when the hardware file is missing and 0 for other
// failures. Findings about the file are shown first whatever the result, as a warning if the test
// loaded and as an error if not.
int CBrascotDoc::LoadCollectionForReview(const fs::path& path, bool protocolReview)
{
    orbisk::CollectionFile file;
    const int loaded = LoadStoredTest(file, m_pCollection, m_App.GetHardwareFilePath(), path);
    if (const std::string findings = file.GetFindingsMessage(); !findings.empty())
        m_App.Ui().MessageBox(findings, "Test File",
                              loaded == 1 ? orbisk::MB_ICONWARNING : orbisk::MB_ICONERROR);
    // A result of 1 without a collection is treated as a failure and ends in 0.
    if (loaded == 1 && m_pCollection) {
        m_pCollection->SetUiService(&m_Ui);
        return 1;
    }
    if (AppWindows* windows = m_App.Windows())
        windows->Beep();
    // Both kinds of review get the message box; the image review also gets the text in its panel.
    if (loaded == -2) {
        if (!protocolReview)
            ShowStatusText(kHardwareMissingStatus);
        m_App.Ui().MessageBox(kHardwareMissingMessage, "", orbisk::MB_ICONERROR);
        return -2;
    }
    // The protocol review has no control panel to show the status text in.
    if (protocolReview)
        m_App.Ui().MessageBox("Error Loading Collection", "", orbisk::MB_ICONERROR);
    else
        ShowStatusText("Error Loading Collection\n");
    return 0;
}

int CBrascotDoc::OpenForProtocolReview(const fs::path& path)
{
    // Mode and path are set before the checks, so they stay set when the opening returns 0.
    m_nOpenMode = 1;
    m_PathName = path;
    // A temporary stream probes whether the file can be opened; if not, the opening ends without a
    // message.
    if (!std::ifstream(path))
        return 0;
    // Without a collection there is no protocol to show.
    if (LoadCollectionForReview(path, true) != 1)
        return 0;
    // Has to follow the load, since it does nothing without a biaxial collection.
    LoadAxisInfoLog(LogFilePath("_AxisInfo.log"));
    m_App.LayoutViews();
    // A review keeps no log file: the log stem is the last new test's, whose
    // log holds that test's run (and none was made before the first one).
    orbisk::MessageLog::GetInstance()->SetCallback(&CBrascotDoc::LogToStatus, this);
    if (m_pCollection->m_Type == orbisk::kBiaxialCollectionType)
        OpenViewFromTemplate(kStageView);
    return 1;
}

// Both image openings call this before they check their files, so the two views are open even when
// the opening then fails. The review object comes first; ShowReviewImages later finds the browser
// pane through it.
void CBrascotDoc::StartImageReview()
{
    m_nOpenMode = 2;
    m_Review =
        std::make_unique<CBrascotReview>(m_App.Profile(), m_App.m_ReviewFrameTools, m_dZoom, m_dPrevZoom);
    // The folder cannot change while a test is open: Collect New closes it first.
    m_Review->SetTemplateFolder(m_App.GetTemplateDir());
    OpenViewFromTemplate(kTreeImageView);
    OpenViewFromTemplate(kImageView);
}

void CBrascotDoc::ShowReviewImages()
{
    // An empty list gives null here, and the last known camera size then stays.
    if (const review::ImageRecord* first = m_Review->Images().At(0))
        ReadFirstImageSize(first->path);
    m_App.LayoutViews();
    m_Review->LoadTrackingSetNames();
    if (ReviewBrowserPane* browser = m_Review->FindTreeImageView())
        browser->ShowTest(m_bImportedImages);
}

bool CBrascotDoc::OpenForImageReview(const fs::path& path)
{
    StartImageReview();
    m_PathName = path;
    if (!std::ifstream(path) || LoadCollectionForReview(path, false) != 1)
        return false;
    // The review gets its test before the reads below, which are given neither path nor
    // collection.
    m_Review->SetTest(*m_pCollection, false);
    LoadAxisInfoLog(LogFilePath("_AxisInfo.log"));
    m_Review->ReadPhaseTiming();
    m_Review->ReadDataTable();
    const fs::path images = m_pCollection->m_TestFolder / m_pCollection->m_ImagesFolderName;
    std::error_code error;
    // A test without its images subfolder, or one that cannot be queried, falls back to the test
    // folder; the error code keeps the check from throwing.
    m_pCollection->m_ImageFolder = fs::is_directory(images, error) ? images : m_pCollection->m_TestFolder;
    m_Review->LoadImageList(m_pCollection->m_ImageFolder);
    ShowReviewImages();
    return true;
}

// Imported images have no stored test, so a biaxial collection is created and its names are
// derived from the first image. Returns 1 when shown, 0 without a readable first image or a
// collection.
int CBrascotDoc::OpenImportedImages(std::vector<std::string> paths)
{
    m_bImportedImages = true;
    StartImageReview();
    // Only the first path is probed here; the whole list goes to LoadImportedImages.
    if (paths.empty() || !std::ifstream(paths.front()))
        return 0;
    const fs::path first = paths.front();
    m_PathName = first;
    orbisk::CollectionFile file;
    file.CreateCollection(m_pCollection, orbisk::kBiaxialCollectionType);
    if (!m_pCollection)
        return 0;
    m_pCollection->SetUiService(&m_Ui);
    m_pCollection->m_Version = 1.0;
    m_pCollection->m_TestFilePath = first;
    m_pCollection->m_TestFolder = first.parent_path();
    // The stem drops just the last extension: scans/cell.001.tif gives the folder scans and the
    // name cell.001.
    m_pCollection->m_TestName = first.stem().string();
    m_pCollection->m_ImageFolder = first.parent_path();
    m_Review->SetTest(*m_pCollection, true);
    m_Review->LoadImportedImages(paths);
    ShowReviewImages();
    return 1;
}

void CBrascotDoc::LoadAxisInfoLog(const fs::path& path)
{
    // Both review openings call this for whatever test they loaded, so other collection types and
    // controllers are passed over silently.
    if (!m_pCollection || m_pCollection->m_Type != orbisk::kBiaxialCollectionType)
        return;
    orbisk::vtController* controller = GetController();
    if (controller != nullptr && controller->GetDeviceType() == orbisk::kDeviceVtGen2)
        controller->ReadAxisInfoLog(path);
}

void CBrascotDoc::ReadFirstImageSize(const std::string& imagePath)
{
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t pixelType = -1;
    // The pixel type starts at -1, so a read that reports success without setting it also counts
    // as failed and the earlier size is kept.
    if (orbisk::CImageLoader().ReadImageInfo(imagePath, width, height, pixelType) != 0 || pixelType < 0)
        return;
    m_App.m_LastCameraWidth = static_cast<int>(width);
    m_App.m_LastCameraHeight = static_cast<int>(height);
}

} // namespace brascot
