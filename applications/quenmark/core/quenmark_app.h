#pragma once

#include "platform/busy_runner.h"
#include "quenmark/core/recent_file_list.h"
#include "quenmark/core/tab_interfaces.h"

#include <atomic>
#include <climits>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {
class SettingsStore;
class UiService;
} // namespace orbisk

namespace quenmark {

class CQuenmarkDoc;
class HeldMessagesUiService;

// The open-file dialog's question.
struct OpenFileRequest
{
    std::filesystem::path folder;
    std::string defaultExtension = "tst";
    std::string filter = "Test Files (*.tst)";
};

// The file dialogs the program shows; tests script them.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // The chosen file; none when the user cancels.
    virtual std::optional<std::filesystem::path> AskOpenFile(const OpenFileRequest& request) = 0;
};

// The About box's texts.
struct AboutText
{
    std::string caption = "About Quenmark";
    std::string version = "Software Version 2.53";
    std::string notice = "Analysis of stored mechanical tests of small biological specimens.";
};

// What a comparison starts from: the tests with results, by test name.
struct ComparisonRequest
{
    std::filesystem::path testFolder; // of the first open test
    ComparableTestMap results;
    const int* maxAxisCount = nullptr; // the program's, read as it changes
};

// What the application asks of its windows; every call comes on the GUI thread
// but Beep, which any thread may call.
class QuenmarkWindows
{
public:
    virtual ~QuenmarkWindows() = default;
    // The test's child frame with its tab view, shown.
    virtual void CreateTestWindow(CQuenmarkDoc& document) = 0;
    virtual void ActivateTestWindow(CQuenmarkDoc& document) = 0;
    virtual void ShowAbout(const AboutText& text) = 0;
    virtual void RecentFilesChanged() = 0;
    virtual void Beep() = 0;
    // Horizontal pixels per logical inch of the display.
    virtual int DisplayDpi() = 0;
};

// The analysis program's application object: start-up, opening tests (File
// Open, "-open", the recent files, OpenTestFile), the open test documents and
// the program-wide values (largest axis count, the second-camera flag, DPI),
// Compare Tests, the About box, the profile and the folders under the
// installation root. GUI-free: it reaches its windows, dialogs and the user
// through interfaces.
class CQuenmarkApp
{
public:
    CQuenmarkApp(orbisk::SettingsStore& profile, orbisk::UiService& ui, QuenmarkWindows& windows,
                 FileDialogService& files, orbisk::BusyRunner& runner);
    ~CQuenmarkApp();

    // With the main window up: "--test PATH", or PATH on its own, opens that
    // test (a test file, or a test folder holding one); an argument "-open"
    // runs File Open.
    void InitInstance(const std::vector<std::string>& arguments);
    // Before the main window is up: starts reading the tests the arguments name,
    // so that InitInstance's open of each takes over the read under way.
    void ReadAhead(const std::vector<std::string>& arguments);
    static bool AsksForOpen(const std::vector<std::string>& arguments);

    // ---- documents ------------------------------------------------------
    void OnFileOpen();
    // Opens a test file without asking, as a new document named by its
    // canonical path; a test already open (the same file, whatever road names
    // it) only comes to the front. `done` gets the document, or null when the
    // open failed or was cancelled (no window, no recent entry).
    void OpenTestFile(const std::filesystem::path& testFile, std::function<void(CQuenmarkDoc*)> done = {});
    // A recent entry, opened as OpenTestFile does; one that fails to open leaves the list.
    void OpenRecentFile(size_t index);
    void CloseDocument(CQuenmarkDoc* document);
    std::vector<CQuenmarkDoc*> Documents() const;
    RecentFileList& RecentFiles() { return m_RecentFiles; }

    // ---- program-wide values --------------------------------------------
    void UpdateMaxAxisCount();
    int m_MaxAxisCount = INT_MIN;
    bool m_HasSecondImageSet = false;
    double GetDpiScale();
    bool IsHighDpi();

    // ---- commands -------------------------------------------------------------
    // Gathers the tests with results; without any says so, else hands them to
    // the comparison (the selection dialog and the comparison window).
    void CompareTests();
    ComparableTestMap GatherResults() const;
    std::function<void(const ComparisonRequest&)> m_CompareHook;
    // Every view lays itself out afresh (the main window changed size).
    void RefreshAllViews();
    void OnAppAbout();

    // ---- folders and profile --------------------------------------------
    // The installation root: the folder above the program's folder.
    std::filesystem::path GetRootFolder() const;
    std::filesystem::path GetDataFolder() const;
    std::filesystem::path GetTemplateDir() const; // "TemplateDir", else <root>/Templates
    std::filesystem::path GetAnalysisTemplateDir() const;
    std::filesystem::path GetAnalysisPreferencesDir() const;
    std::filesystem::path GetHardwareFilePath() const;
    orbisk::SettingsStore& Profile() const { return m_Profile; }
    orbisk::UiService& Ui() const { return m_Ui; }
    orbisk::BusyRunner& Runner() const { return m_Runner; }

private:
    // A test's read on a worker: the document it fills, the messages it holds
    // for the open's progress window, and whether it succeeded.
    struct TestRead
    {
        std::shared_ptr<CQuenmarkDoc> document;
        std::shared_ptr<HeldMessagesUiService> ui;
        std::shared_future<bool> read;
    };
    TestRead StartRead(const std::filesystem::path& testFile);
    CQuenmarkDoc* FindDocument(const std::filesystem::path& path) const;
    int DisplayDpi();

    orbisk::SettingsStore& m_Profile;
    orbisk::UiService& m_Ui;
    QuenmarkWindows& m_Windows;
    FileDialogService& m_Files;
    orbisk::BusyRunner& m_Runner;
    RecentFileList m_RecentFiles;
    std::vector<std::shared_ptr<CQuenmarkDoc>> m_Documents;
    std::optional<int> m_DisplayDpi;
    // Reads started by ReadAhead and not yet taken by an open, by canonical
    // test file; one left over is waited for when the application goes.
    std::map<std::filesystem::path, TestRead> m_ReadsAhead;
};

} // namespace quenmark
