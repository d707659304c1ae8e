// The test folder a run writes into: a finished test is never run over by accident.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/document_views.h"
#include "brascot/core/run_files.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/device.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

namespace brascot {

namespace fs = std::filesystem;

// True lets the run go on, either in the present folder or in a new one that the document has
// moved to; false means that the test is not started.
bool CBrascotDoc::ConfirmRunFolder()
{
    orbisk::Collection& collection = *m_pCollection;
    const fs::path folder = collection.m_TestFolder;
    const std::string name = collection.m_TestName;
    if (!HasEarlierRun(folder, name))
        return true;
    // The new folder is made beside the old one: with Data/Run1 finished and Run2 free, the run
    // goes to Data/Run2.
    const fs::path dataFolder = folder.parent_path();
    const std::string newName = NextFreeTestName(name, dataFolder);
    switch (RerunChoiceOf(m_App.Ui().MessageBox(RerunQuestion(folder, dataFolder / newName)))) {
    case RerunChoice::NewFolder:
        return MoveToTestFolder(dataFolder / newName, newName);
    case RerunChoice::Replace:
        // The returned text names what could not be removed; empty means that nothing was left,
        // and only then may the run reuse the folder.
        if (const std::string left = RemoveEarlierRun(folder, name); !left.empty()) {
            m_App.Ui().MessageBox("The earlier run could not be removed entirely: " + left +
                                      "\n\nThe test was not started.",
                                  "", orbisk::MB_ICONERROR);
            return false;
        }
        // The message log starts afresh with the run it logs.
        orbisk::MessageLog::GetInstance()->OpenFile((folder / "Logs" / name).string());
        orbisk::MessageLog::GetInstance()->Write("The earlier run of " + name + " was replaced.\n");
        return true;
    case RerunChoice::Cancel:
        break;
    }
    return false;
}

// Makes the folder, points the collection at it and saves the test there. Logs, title and path
// follow only after the save, so a failure up to then leaves the document on its old test.
bool CBrascotDoc::MoveToTestFolder(const fs::path& folder, const std::string& name)
{
    orbisk::Collection& collection = *m_pCollection;
    const std::string oldName = collection.m_TestName;
    const std::string problem =
        MakeTestFolderFor(collection.m_TestFolder, oldName, folder, name,
                          m_App.GetImageSubFolder() != 0 ? collection.m_ImagesFolderName : std::string(),
                          collection.m_TrackingFolderName);
    if (!problem.empty()) {
        m_App.Ui().MessageBox("The new test folder could not be made: " + problem +
                                  "\n\nThe test was not started.",
                              "", orbisk::MB_ICONERROR);
        return false;
    }
    const fs::path testFile = folder / (name + ".tst");
    // Kept for the way back if the save fails, and for the log line that says where the test came
    // from.
    const fs::path oldFile = collection.m_TestFilePath;
    // Set before saving, so that the collection being written already carries its new place and
    // name.
    collection.m_TestFilePath = testFile;
    collection.m_TestFolder = folder;
    collection.m_TestName = name;
    orbisk::CollectionFile file;
    if (file.Save(testFile, collection) != 1) {
        collection.m_TestFilePath = oldFile;
        // The old folder is derived from the old file, which relies on a test file lying directly
        // in its test folder.
        collection.m_TestFolder = oldFile.parent_path();
        collection.m_TestName = oldName;
        m_App.Ui().MessageBox("The test file could not be written:\n" + testFile.string() +
                                  "\n\nThe test was not started.",
                              "", orbisk::MB_ICONERROR);
        return false;
    }
    // Device logs opened from now on go to the new folder too.
    for (auto& [id, device] : collection.m_Devices)
        device->SetDeviceLogPath(folder / "Logs" / name);
    m_App.m_LogStem = (folder / "Logs" / name).string();
    orbisk::MessageLog::GetInstance()->OpenFile(m_App.m_LogStem);
    orbisk::MessageLog::GetInstance()->Write("Continued from " + oldFile.string() + "\n");
    // The title keeps what follows the file name (the controller's model).
    const std::string oldTitleStart = oldName + ".tst";
    // With the old name Run1, a title "Run1.tst X" becomes "Run2.tst X"; a title that does not
    // begin with the old file name is replaced whole.
    m_Title =
        name + ".tst" +
        (m_Title.compare(0, oldTitleStart.size(), oldTitleStart) == 0 ? m_Title.substr(oldTitleStart.size())
                                                                      : std::string());
    m_PathName = testFile;
    // The next new test is proposed after this one.
    m_App.SetTestFilename(name);
    m_Views.CommandsChanged(*this);
    return true;
}

} // namespace brascot
