/*
 * Runs the program's test documents from start-up to closing. Opening a test goes through
 * OpenTestFile, which makes the path canonical, brings forward a document already open, or waits
 * through the busy runner for a read on a worker thread. The read fills a document that joins
 * m_Documents only once it has succeeded, so the searches, counts and comparisons there see
 * finished tests only. ReadAhead may start such reads early; they wait in m_ReadsAhead under the
 * same canonical path until an open takes them. It must therefore run before InitInstance to be of
 * use.
 */
#include "quenmark/core/quenmark_app.h"

#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"
#include "quenmark/core/held_messages_ui_service.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/stored_test.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <set>

namespace quenmark {

// The services are kept as references and must outlive the application. The recent list holds four
// entries, stored in the same profile.
CQuenmarkApp::CQuenmarkApp(orbisk::SettingsStore& profile, orbisk::UiService& ui, QuenmarkWindows& windows,
                           FileDialogService& files, orbisk::BusyRunner& runner)
    : m_Profile(profile), m_Ui(ui), m_Windows(windows), m_Files(files), m_Runner(runner),
      m_RecentFiles(profile, 4)
{
}

// m_ReadsAhead is declared last and so destroyed first. Letting go of the last future of a
// std::async read blocks until it ends, so a leftover read, which uses this object to beep,
// finishes while the other members still exist.
CQuenmarkApp::~CQuenmarkApp() = default;

// The match is exact and case-sensitive: "-OPEN" does not count.
bool CQuenmarkApp::AsksForOpen(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), "-open") != arguments.end();
}

namespace {

// The tests the command line names, in order: each "--test PATH" and each
// path given on its own (a file manager or a terminal names a test so).
std::vector<std::string> NamedTests(const std::vector<std::string>& arguments)
{
    std::vector<std::string> named;
    // Argument 0 is the program's own name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--test") {
            // The argument after "--test" is taken as it is, even with a leading dash, and a
            // trailing "--test" names nothing. So "-open a.tst --test -b" names "a.tst" and "-b".
            if (i + 1 < arguments.size())
                named.push_back(arguments[++i]);
        } else if (!arguments[i].empty() && arguments[i][0] != '-') {
            named.push_back(arguments[i]);
        }
    }
    return named;
}

// One test file by one name, whatever road named it (a relative path, "..",
// a link): two documents of one test would write one Analysis folder.
std::filesystem::path CanonicalTestFile(const std::filesystem::path& file)
{
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // remainder, so a file that is not there still gets a name. When resolving fails, only "." and
    // ".." are tidied away.
    std::error_code error;
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    return error ? file.lexically_normal() : canonical;
}

} // namespace

void CQuenmarkApp::InitInstance(const std::vector<std::string>& arguments)
{
    // The opens run side by side: a test named twice (its folder and its
    // file) is opened once, as two documents of it would write one Analysis
    // folder.
    std::set<std::filesystem::path> opening;
    // A name without a test is reported and the loop goes on, so one bad argument does not keep
    // the others from opening. FindDocument can't catch a repeat here, because a document is
    // listed only after its read has ended; the set can.
    for (const std::string& named : NamedTests(arguments)) {
        const std::filesystem::path file = TestFileOf(named);
        if (file.empty())
            m_Ui.MessageBox(NoTestFileReason(named), "", orbisk::MB_ICONSTOP);
        else if (opening.insert(CanonicalTestFile(file)).second)
            OpenTestFile(file);
    }
    // The dialog comes after the named tests, so "-open" adds to them rather than replacing them.
    if (AsksForOpen(arguments))
        OnFileOpen();
}

void CQuenmarkApp::ReadAhead(const std::vector<std::string>& arguments)
{
    for (const std::string& named : NamedTests(arguments)) {
        const std::filesystem::path file = TestFileOf(named);
        // Skipped silently, since InitInstance meets the same name again and reports it then.
        if (file.empty())
            continue;
        const std::filesystem::path testFile = CanonicalTestFile(file);
        // Checked before StartRead, which launches a thread at once: testing only the result of
        // emplace would already have read the test a second time.
        if (!m_ReadsAhead.contains(testFile))
            m_ReadsAhead.emplace(testFile, StartRead(testFile));
    }
}

// ---- documents -------------------------------------------------------------------

void CQuenmarkApp::OnFileOpen()
{
    OpenFileRequest request;
    request.folder = GetDataFolder();
    if (const std::optional<std::filesystem::path> file = m_Files.AskOpenFile(request))
        OpenTestFile(*file);
}

// Starts the read on its own thread and returns without waiting. The worker shares ownership of
// the document and the held messages, so both last until it ends even if the open is cancelled.
// The hardware path is worked out on the calling thread and copied in. Beeps go straight to the
// windows from the worker, while messages stay in the HeldMessagesUiService until the open
// releases or drops them.
CQuenmarkApp::TestRead CQuenmarkApp::StartRead(const std::filesystem::path& testFile)
{
    TestRead started{std::make_shared<CQuenmarkDoc>(), std::make_shared<HeldMessagesUiService>(m_Ui), {}};
    started.read = std::async(std::launch::async, [this, document = started.document, ui = started.ui,
                                                   testFile, hardware = GetHardwareFilePath()] {
                       return document->OnOpenDocument(testFile, *ui, hardware, [this] { m_Windows.Beep(); });
                   }).share();
    return started;
}

void CQuenmarkApp::OpenTestFile(const std::filesystem::path& named, std::function<void(CQuenmarkDoc*)> done)
{
    const std::filesystem::path testFile = CanonicalTestFile(named);
    // No read and no progress window in this case: `done` is called before OpenTestFile returns.
    if (CQuenmarkDoc* open = FindDocument(testFile)) {
        m_Windows.ActivateTestWindow(*open);
        if (done)
            done(open);
        return;
    }
    // The read the command line started ahead, else one started now; what it
    // finds is told once the open's progress window has gone.
    TestRead started;
    if (const auto ahead = m_ReadsAhead.find(testFile); ahead != m_ReadsAhead.end()) {
        started = std::move(ahead->second);
        // Taken out of the map so that the read serves one open; after closing, the same test is
        // read from disk again.
        m_ReadsAhead.erase(ahead);
    } else {
        started = StartRead(testFile);
    }
    // The work only waits for the read and ignores the cancel flag, so cancelling gives up the
    // result without stopping the worker. The callback holds the document, which is in no list
    // yet.
    m_Runner.Run(
        "Opening " + TestNameFromPath(testFile.string()),
        [read = started.read](const std::atomic<bool>&) { return read.get(); },
        [this, document = started.document, testFile, ui = started.ui,
         done = std::move(done)](bool ok, bool cancelled) {
            // A person who cancelled has left the test: what its read finds
            // about it, now or later, would only come up over other work.
            if (cancelled)
                ui->Drop();
            else
                ui->Release();
            // Reached after the messages were released or dropped, so a failure's reason is told
            // before `done` learns of it. Nothing was listed or shown, so there is nothing to
            // undo.
            if (!ok || cancelled) {
                if (done)
                    done(nullptr);
                return;
            }
            // The open's messages were held for its progress window; the test's go straight to the program.
            document->SetUi(m_Ui);
            // The canonical path, which FindDocument compares with later opens.
            document->SetPathName(testFile);
            document->SetProfile(m_Profile);
            document->SetNamedTemplateFolders(GetAnalysisTemplateDir(), GetAnalysisPreferencesDir());
            // Must come before UpdateMaxAxisCount, which looks only at the listed documents.
            m_Documents.push_back(document);
            // Follows the test opened last; it is not combined over the open tests.
            m_HasSecondImageSet = document->Test().HasSecondImageSet();
            UpdateMaxAxisCount();
            m_RecentFiles.Add(testFile);
            m_Windows.RecentFilesChanged();
            m_Windows.CreateTestWindow(*document);
            if (done)
                done(document.get());
        });
}

void CQuenmarkApp::OpenRecentFile(size_t index)
{
    if (index >= m_RecentFiles.Files().size())
        return;
    // A copy, because a successful open adds to the recent list and may reorder it while the
    // callback still needs the path.
    const std::filesystem::path file = m_RecentFiles.Files()[index];
    OpenTestFile(file, [this, file](CQuenmarkDoc* document) {
        if (document)
            return;
        const auto& files = m_RecentFiles.Files();
        // Searched by path instead of reusing `index`: the open may end later, when other opens
        // have moved the entry or pushed it out.
        const auto it = std::find(files.begin(), files.end(), file.lexically_normal());
        if (it != files.end()) {
            m_RecentFiles.Remove(static_cast<size_t>(it - files.begin()));
            m_Windows.RecentFilesChanged();
        }
    });
}

// Equal paths settle the usual case. The equivalence check also catches one file under two names
// that no path resolution joins, such as hard links; with the error argument, a file deleted
// meanwhile counts as different instead of throwing.
CQuenmarkDoc* CQuenmarkApp::FindDocument(const std::filesystem::path& path) const
{
    const std::filesystem::path canonical = CanonicalTestFile(path);
    for (const auto& document : m_Documents) {
        std::error_code error;
        if (document->GetPathName() == canonical ||
            std::filesystem::equivalent(document->GetPathName(), canonical, error))
            return document.get();
    }
    return nullptr;
}

// Gives up the application's share of the document; a pointer that is not listed changes nothing.
// m_MaxAxisCount keeps its value until UpdateMaxAxisCount is called.
void CQuenmarkApp::CloseDocument(CQuenmarkDoc* document)
{
    m_Documents.erase(std::remove_if(m_Documents.begin(), m_Documents.end(),
                                     [document](const auto& open) { return open.get() == document; }),
                      m_Documents.end());
}

// In the order the tests were opened. The pointers own nothing and are good only while their
// documents stay open.
std::vector<CQuenmarkDoc*> CQuenmarkApp::Documents() const
{
    std::vector<CQuenmarkDoc*> documents;
    for (const auto& document : m_Documents)
        documents.push_back(document.get());
    return documents;
}

// ---- program-wide values ---------------------------------------------------------

void CQuenmarkApp::UpdateMaxAxisCount()
{
    // Remains INT_MIN when no document is open.
    int largest = INT_MIN;
    for (const auto& document : m_Documents)
        largest = std::max(largest, document->GetAxisCount());
    m_MaxAxisCount = largest;
}

// Asks the windows once, at first use, and keeps the answer for the rest of the run.
int CQuenmarkApp::DisplayDpi()
{
    if (!m_DisplayDpi)
        m_DisplayDpi = m_Windows.DisplayDpi();
    return *m_DisplayDpi;
}

double CQuenmarkApp::GetDpiScale()
{
    // 96 dots per inch is scale 1, so 120 gives 1.25 and 144 gives 1.5.
    return DisplayDpi() / 96.0;
}

bool CQuenmarkApp::IsHighDpi()
{
    return DisplayDpi() >= 120;
}

// ---- commands -----------------------------------------------------------------------

ComparableTestMap CQuenmarkApp::GatherResults() const
{
    ComparableTestMap results;
    for (const auto& document : m_Documents) {
        // Null for a document without a Results tab.
        const IResultsTab* view = document->GetResultsView();
        if (!view)
            continue;
        TestResults list = view->GetResults();
        // The first of two tests of the same name keeps it.
        if (!list.empty())
            results.emplace(TestNameFromPath(document->GetPathName().string()), std::move(list));
    }
    return results;
}

void CQuenmarkApp::CompareTests()
{
    ComparisonRequest request;
    request.results = GatherResults();
    if (request.results.empty()) {
        m_Ui.MessageBox("Can't compare tests if none of them have a results tab. Please click material "
                        "modelling on each tab you want to include in the comparison.",
                        "", orbisk::MB_OK);
        return;
    }
    // The first open test gives the folder even when it has no results itself.
    if (!m_Documents.empty())
        request.testFolder = m_Documents.front()->Test().GetLocation().testFolder;
    // A pointer to the member, so the receiver sees later updates but must not outlive the
    // application.
    request.maxAxisCount = &m_MaxAxisCount;
    if (m_CompareHook)
        m_CompareHook(request);
}

void CQuenmarkApp::RefreshAllViews()
{
    for (const auto& document : m_Documents) {
        // Each tab may be missing, so each is checked by itself.
        if (IImageTab* image = document->GetImageView())
            image->RequestFullRedraw();
        if (IDataTab* data = document->GetDataView())
            data->RequestFullRedraw();
        if (IResultsTab* results = document->GetResultsView())
            results->RequestFullRedraw();
    }
}

void CQuenmarkApp::OnAppAbout()
{
    m_Windows.ShowAbout(AboutText());
}

// ---- folders and profile ---------------------------------------------------------

std::filesystem::path CQuenmarkApp::GetRootFolder() const
{
    // With the program in <root>/bin, this is <root>.
    return orbisk::ProgramFolder().parent_path();
}

std::filesystem::path CQuenmarkApp::GetDataFolder() const
{
    return GetRootFolder() / "Data";
}

std::filesystem::path CQuenmarkApp::GetTemplateDir() const
{
    // Read from the profile at each call, so a changed setting counts from the next call on; an
    // empty one means the default folder.
    const std::string folder = m_Profile.GetString("Settings", "TemplateDir", "");
    return folder.empty() ? GetRootFolder() / "Templates" : std::filesystem::path(folder);
}

std::filesystem::path CQuenmarkApp::GetAnalysisTemplateDir() const
{
    return GetRootFolder() / "Analysis" / "Templates";
}

std::filesystem::path CQuenmarkApp::GetAnalysisPreferencesDir() const
{
    return GetRootFolder() / "Analysis" / "Preferences";
}

std::filesystem::path CQuenmarkApp::GetHardwareFilePath() const
{
    // Beside the program itself, not under the root like the data and template folders.
    return orbisk::ProgramFolder() / "Hardware.ini";
}

} // namespace quenmark
