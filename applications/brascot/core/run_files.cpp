/*
 * Finds, counts and deletes what an earlier run left in a test folder, and prepares a fresh folder
 * for the next run. Files are recognised by the test's name at the start of theirs, so the
 * functions take the folder and the name together. HasEarlierRun tells whether there is anything
 * to ask about, and RerunQuestion and RerunChoiceOf turn the user's answer into a choice. That
 * choice leads either to RemoveEarlierRun or to NextFreeTestName and MakeTestFolderFor. Filesystem
 * calls report through error codes, and functions that change the disk return a text that is empty
 * on success.
 */
#include "brascot/core/run_files.h"

#include "platform/number_text.h"
#include "platform/program_folder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <system_error>
#include <vector>

namespace brascot {

namespace fs = std::filesystem;

namespace {

// The logs a run writes, after the test's name.
constexpr std::array kRunLogs = {"_PhaseTiming.csv",    "_ImageCapture.log",  "_MoveTable.log",
                                 "_TrackingPoints.csv", "_TrackingPoint.csv", "_TissueDeformationRatio.csv"};
// The logs that describe the specimen and the machine, which a new run of the
// same specimen keeps.
constexpr std::array kSpecimenLogs = {"_Comments.log", "_Dimensions.log", "_ImageScale.log", "_AxisInfo.log"};
// Folders of images a run writes its images into.
constexpr std::array kImageFolders = {"Images", "AuxiliaryImages"};
// What the review and the analysis made of an earlier run.
constexpr std::array kDerivedFolders = {"Tracking", "Analysis"};

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as a name in use.
bool ExistsOrIsLink(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Raises the number at the end of a name and keeps its width: "Rat009" becomes "Rat010", and
// "Rat999" grows to "Rat1000". A name without a trailing number, such as "Rat", becomes "Rat002".
std::string NextNumberedName(const std::string& name)
{
    size_t start = name.size();
    // The cast is needed because std::isdigit is undefined for negative values, which a plain char
    // from a non-ASCII name can have.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    int64_t number = 0;
    // A name made only of digits is treated as a name, not a counter: "2024" becomes "2024002". A
    // number that does not fit, or that could not be raised by one without overflow, gets the
    // suffix as well.
    if (start == 0 || start == name.size() || !orbisk::ParseInt64(name.substr(start), number) ||
        number == INT64_MAX)
        return name + "002";
    const int digits = static_cast<int>(name.size() - start);
    return name.substr(0, start) + orbisk::FormatC("%0*lld", digits, static_cast<long long>(number + 1));
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The plain files of a folder whose names `take` accepts; none when it is not there.
template <class Take> std::vector<fs::path> FilesOf(const fs::path& folder, Take take)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code for each entry: one whose type cannot be read is skipped, while an
        // error in the outer code would end the listing.
        std::error_code kind;
        if (it->is_regular_file(kind) && take(it->path().filename().string()))
            files.push_back(it->path());
    }
    return files;
}

// An image the run wrote: the test's name, a point and more. The test file
// aside, and the part of its write that a crash left behind: no run made it.
bool IsRunImage(const std::string& file, const std::string& name)
{
    // The point keeps tests with similar names apart: for "Rat1" the file "Rat1.0001.tif" matches
    // and "Rat10.0001.tif" does not.
    return StartsWith(file, name + ".") && !StartsWith(file, name + ".tst");
}

bool IsDataTable(const std::string& file, const std::string& name)
{
    return StartsWith(file, name + "Data.");
}

bool IsRunLog(const std::string& file, const std::string& name)
{
    return std::any_of(kRunLogs.begin(), kRunLogs.end(), [&](const char* log) { return file == name + log; });
}

// Everything of the earlier run that RemoveEarlierRun deletes, files and folders.
std::vector<fs::path> EarlierRunEntries(const fs::path& testFolder, const std::string& name)
{
    // The test folder itself is searched for images too, not just the image folders, as a run's
    // images can lie beside its data table.
    std::vector<fs::path> entries = FilesOf(testFolder, [&](const std::string& file) {
        return IsDataTable(file, name) || IsRunImage(file, name);
    });
    const auto add = [&entries](std::vector<fs::path> more) {
        entries.insert(entries.end(), more.begin(), more.end());
    };
    // Only the run's own logs are listed, by exact name; the specimen logs in the same folder
    // stay.
    add(FilesOf(testFolder / "Logs", [&](const std::string& file) { return IsRunLog(file, name); }));
    for (const char* images : kImageFolders)
        add(FilesOf(testFolder / images, [&](const std::string& file) { return IsRunImage(file, name); }));
    // These folders are listed whole, whatever the names and including subfolders, which FilesOf
    // would leave out. The two folders themselves remain.
    for (const char* derived : kDerivedFolders) {
        std::error_code error;
        for (fs::directory_iterator it(testFolder / derived, error), end; !error && it != end;
             it.increment(error))
            entries.push_back(it->path());
    }
    return entries;
}

} // namespace

RunSummary SummarizeRun(const fs::path& testFolder, const std::string& name, const fs::path& dataTable)
{
    RunSummary summary;
    summary.folder = testFolder;
    // A table that cannot be opened yields no lines and so counts as zero rows.
    std::ifstream data(dataTable, std::ios::binary);
    std::string line;
    for (bool header = true; std::getline(data, line); header = false) {
        // Binary mode keeps the carriage return of a Windows line end, so a line holding nothing
        // else counts as blank. A header, three rows and a blank line give 3.
        if (!header && line.find_first_not_of("\r") != std::string::npos)
            ++summary.dataRows;
    }
    const auto isImage = [&name](const std::string& file) { return IsRunImage(file, name); };
    summary.images = static_cast<int64_t>(FilesOf(testFolder, isImage).size());
    for (const char* images : kImageFolders)
        summary.images += static_cast<int64_t>(FilesOf(testFolder / images, isImage).size());
    return summary;
}

// Data tables, images or the phase timing log make an earlier run. Other logs, tracking sets or
// analysis alone do not, although RemoveEarlierRun would delete them.
bool HasEarlierRun(const fs::path& testFolder, const std::string& name)
{
    if (!FilesOf(testFolder, [&](const std::string& file) {
             return IsDataTable(file, name) || IsRunImage(file, name);
         }).empty())
        return true;
    std::error_code error;
    if (fs::exists(testFolder / "Logs" / (name + "_PhaseTiming.csv"), error))
        return true;
    return std::any_of(kImageFolders.begin(), kImageFolders.end(), [&](const char* images) {
        return !FilesOf(testFolder / images, [&](const std::string& file) {
                    return IsRunImage(file, name);
                }).empty();
    });
}

std::string NextFreeTestName(const std::string& name, const fs::path& dataFolder)
{
    // Each step gives a higher number: the loop ends, bounded anyway.
    std::string candidate = name;
    // With "Rat1" and "Rat2" taken the result is "Rat3"; a free name comes back unchanged. The
    // name is not reserved, so MakeTestFolderFor checks again before it creates anything.
    for (int tries = 0; tries < 100000 && ExistsOrIsLink(dataFolder / candidate); ++tries)
        candidate = NextNumberedName(candidate);
    return candidate;
}

std::string RemoveEarlierRun(const fs::path& testFolder, const std::string& name)
{
    std::string left;
    // The list is complete before the first deletion, so no folder is changed while it is being
    // read. A failure does not stop the loop: the remaining entries are still removed, and the
    // result names each one that was left.
    for (const fs::path& entry : EarlierRunEntries(testFolder, name)) {
        std::error_code error;
        fs::remove_all(entry, error);
        if (error)
            left += (left.empty() ? "" : ", ") + entry.string();
    }
    return left.empty() ? std::string() : "could not remove " + left;
}

std::string MakeTestFolderFor(const fs::path& from, const std::string& fromName, const fs::path& to,
                              const std::string& toName, const std::string& imagesFolder,
                              const std::string& trackingFolder)
{
    std::error_code error;
    // An existing target is refused before anything is created, so a new run cannot mix with files
    // already there. If a later step fails, the folders made so far remain, and a second call with
    // the same target is refused here.
    if (fs::exists(to, error))
        return to.string() + " exists already";
    for (const fs::path& folder : {to / "Logs", to / trackingFolder}) {
        fs::create_directories(folder, error);
        if (error)
            return folder.string() + ": " + error.message();
    }
    if (!imagesFolder.empty()) {
        fs::create_directories(to / imagesFolder, error);
        if (error)
            return (to / imagesFolder).string() + ": " + error.message();
    }
    for (const char* log : kSpecimenLogs) {
        const fs::path source = from / "Logs" / (fromName + log);
        // A specimen log that was not written is no error. One that exists is renamed on the way,
        // for example "Rat1_Comments.log" to "Rat2_Comments.log", because logs are looked up by
        // the test's name.
        if (!fs::exists(source, error))
            continue;
        fs::copy_file(source, to / "Logs" / (toName + log), error);
        if (error)
            return source.string() + ": " + error.message();
    }
    return {};
}

orbisk::MessageBoxRequest RerunQuestion(const fs::path& testFolder, const fs::path& newFolder)
{
    orbisk::MessageBoxRequest question;
    question.text = "This test already holds the data of a run:\n" + testFolder.string() +
                    "\n\nRunning it again in this folder would replace that data.\n\n"
                    "New Test Folder: the test runs in\n" +
                    newFolder.string() +
                    "\nand the finished test stays as it is.\n"
                    "Replace Earlier Run: the earlier run's data, images, tracking sets and analysis are "
                    "deleted first.\n";
    question.caption = orbisk::ProgramName();
    // The order of the buttons is tied to RerunChoiceOf, which reads the first as IDCUSTOM1 and
    // the second as the value after it; change both together.
    question.buttonList = "New Test Folder\nReplace Earlier Run\nCancel";
    // The new folder loses nothing: it is the default answer.
    question.flags = orbisk::MB_ICONWARNING | orbisk::MB_DEFBUTTON1;
    return question;
}

orbisk::MessageBoxRequest RunRecordSaveQuestion(const fs::path& testFolder)
{
    orbisk::MessageBoxRequest question;
    question.text = "This test holds the data of a run:\n" + testFolder.string() +
                    "\n\nIts test file records how that run was made and stays as it is.\n\n"
                    "Save the changes as a template instead?\n";
    question.caption = orbisk::ProgramName();
    // Standard buttons, so the answer is a plain yes or no and is not meant for RerunChoiceOf.
    question.flags = orbisk::MB_YESNO | orbisk::MB_ICONQUESTION;
    return question;
}

RerunChoice RerunChoiceOf(int answer)
{
    switch (answer) {
    case orbisk::IDCUSTOM1:
        return RerunChoice::NewFolder;
    case orbisk::IDCUSTOM1 + 1:
        return RerunChoice::Replace;
    // Any answer other than the first two buttons ends here, so an unexpected value cannot lead to
    // deleting the earlier run.
    default:
        return RerunChoice::Cancel;
    }
}

} // namespace brascot
