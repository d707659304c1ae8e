/*
 * Leads the operator from the request for a new test to a running one. Open tests are saved and
 * closed first, then the controller is probed, the new test dialog is asked, the folder and test
 * file are made, and the document is opened and started. Several steps continue in callbacks that
 * capture this flow, so it must stay alive until Finish has reported the document, or null when no
 * test came about.
 */
#include "brascot/core/collect_new_flow.h"

#include "brascot/core/app_dialogs.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/new_test_model.h"
#include "collections/collection.h"
#include "devices/controller_model_name.h"
#include "devices/device_type.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <filesystem>
#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// The wait before the second and last probe.
constexpr int kProbeRetryMs = 2000;
const char* const kNotDetected =
    "Veltrane Device Not Detected.\nPlease ensure that the device is powered on\n"
    "and all cables are properly connected.\n";

} // namespace

void CollectNewFlow::Run(std::function<void(CBrascotDoc*)> done)
{
    m_Done = std::move(done);
    if (m_App.Documents().empty() && !m_App.DocumentsLeaving()) {
        Probe(false);
        return;
    }
    // False stops the flow before any test is closed.
    if (!m_App.SaveAllModified()) {
        Finish(nullptr);
        return;
    }
    // The closed tests, and those closed just before, let go of their threads
    // and of the controller's port meanwhile; the event loop runs on.
    m_App.CloseAllDocuments(
        [this] { m_App.Timers().CallAfter(m_App.m_nCloseWaitMs, [this] { Probe(false); }); });
}

void CollectNewFlow::Probe(bool retry)
{
    m_App.ProbeController([this, retry](int found, bool cancelled) {
        if (cancelled) {
            Finish(nullptr);
            return;
        }
        // The first failure is not shown, only tried again after the wait; the operator is told
        // when the second probe fails too.
        if (found < 0 && !retry) {
            m_App.Timers().CallAfter(kProbeRetryMs, [this] { Probe(true); });
            return;
        }
        if (found < 0) {
            m_App.Ui().MessageBox(kNotDetected, "", orbisk::MB_ICONERROR);
            Finish(nullptr);
            return;
        }
        // A controller that does not answer has said so itself.
        if (!m_App.m_bControllerConnected) {
            Finish(nullptr);
            return;
        }
        AskForTest();
    });
}

void CollectNewFlow::AskForTest()
{
    // The dialog starts from the application's current names and folders, which are replaced below
    // only if the operator accepts.
    NewTestModel model(m_App.GetTestTemplate(), m_App.GetTestFilename(), m_App.GetTestWorkingDir().string(),
                       m_App.GetTemplateDir().string(), m_App.ProbedIdentityOf(), m_App.Ui());
    model.m_ProductName = m_App.m_ProductName;
    model.FillTemplateList();
    if (m_App.m_Dialogs == nullptr || !m_App.m_Dialogs->AskNewTest(model)) {
        Finish(nullptr);
        return;
    }
    // For a blank test the application's template name is left as it was, so the earlier choice is
    // still offered next time.
    m_App.m_bNewBlankTest = model.m_WithoutTemplate;
    if (!model.m_WithoutTemplate)
        m_App.SetTestTemplate(model.m_TemplateName);
    m_App.SetTestWorkingDir(model.m_DataFolder);
    m_App.SetTemplateDir(model.m_TemplateFolder);
    m_App.SetTestFilename(model.m_TestName);
    m_App.SetLastUsedDir(model.m_DataFolder);
    CreateAndOpen(model);
}

void CollectNewFlow::CreateAndOpen(NewTestModel& model)
{
    const fs::path folder = model.TestFolder();
    const std::string& name = model.m_TestName;
    std::error_code error;
    // Has to be noted before create_directories, since afterwards the folder exists either way.
    // The clean-up paths rely on it.
    const bool made = !fs::exists(folder, error);
    fs::create_directories(folder, error);
    if (error) {
        m_App.Ui().MessageBox("The test folder could not be created:\n" + folder.string() + "\n" +
                                  error.message(),
                              "", orbisk::MB_ICONERROR);
        Finish(nullptr);
        return;
    }
    const fs::path testFile = folder / (name + ".tst");
    if (model.m_WithoutTemplate) {
        // A blank test starts from an empty file; one already there is kept.
        if (!fs::exists(testFile, error))
            std::ofstream(testFile, std::ios::binary | std::ios::app);
    } else if (!fs::copy_file(model.TemplateFile(), testFile, fs::copy_options::overwrite_existing, error)) {
        // Nothing opens from a file that is not the template: the folder this
        // attempt made goes again.
        m_App.Ui().MessageBox(orbisk::FormatC("CopyFile Error %d\n", error.value()) + error.message(), "",
                              orbisk::MB_ICONERROR);
        // A folder that was there before may hold earlier data, so it is left in place.
        if (made)
            fs::remove_all(folder, error);
        Finish(nullptr);
        return;
    }
    fs::create_directories(folder / "Logs", error);
    m_App.m_LogStem = (folder / "Logs" / name).string();

    // Stays empty for other controller types. For this one it reads like "Name.tst
    // (model)".
    std::string title;
    if (m_App.m_ControllerType == orbisk::kDeviceVtGen2)
        title = orbisk::FormatC(
            "%s.tst          (%s)", name.c_str(),
            orbisk::ControllerModelNameBase(m_App.m_SystemType, m_App.m_SystemSubType, m_App.m_SystemVariant)
                .c_str());
    // The callback may run after this method has returned, when the dialog's model is gone, so the
    // folder, the flag and the template path are captured by value. The path is empty for a blank
    // test.
    m_App.OpenDocumentFile(
        testFile,
        [this, folder, made,
         madeFrom = model.m_WithoutTemplate ? fs::path() : model.TemplateFile()](CBrascotDoc* document) {
            if (document == nullptr) {
                // A test that does not open (its file refused, its machine
                // not there) leaves no folder to take its name.
                std::error_code ignored;
                if (made)
                    fs::remove_all(folder, ignored);
                Finish(nullptr);
                return;
            }
            document->m_MadeFromTemplate = madeFrom;
            const orbisk::Collection& collection = *document->GetCollection();
            std::error_code ignored;
            // The image folder depends on a setting, the tracking folder does not; both are
            // attempted before the live test starts.
            if (m_App.GetImageSubFolder() != 0)
                fs::create_directories(folder / collection.m_ImagesFolderName, ignored);
            fs::create_directories(folder / collection.m_TrackingFolderName, ignored);
            m_App.StartLiveTest(*document);
            Finish(document);
        },
        title);
}

// The single exit of the flow: each path calls it once, as its last step.
void CollectNewFlow::Finish(CBrascotDoc* document)
{
    // The application lets go of this flow once it has returned.
    if (m_Done)
        m_Done(document);
}

} // namespace brascot
