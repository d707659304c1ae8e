#pragma once

#include "platform/ui_service.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace brascot {

// A test folder that already holds a run: Execute does not write a second run
// over the first, and never leaves the files of two runs side by side.

// Whether the test folder holds what a run of the test writes: its data table,
// its phase timing or its images.
bool HasEarlierRun(const std::filesystem::path& testFolder, const std::string& name);

// `name` when nothing of that name is in `dataFolder`, else the first free
// name counting its trailing number up with as many digits as it has
// ("Tissue01" -> "Tissue02", "Run9" -> "Run10"); a name without a number, or
// only a number, takes "002". The new test's name and a re-run's folder.
std::string NextFreeTestName(const std::string& name, const std::filesystem::path& dataFolder);

// Deletes what the earlier run left (its data table, the logs of the run, its
// images, the tracking sets and the analysis made from them) and keeps the test
// file, the message log and the logs that describe the specimen and the
// machine. Empty when done, else what could not be removed.
std::string RemoveEarlierRun(const std::filesystem::path& testFolder, const std::string& name);

// A new test folder for the test as it stands: the folder with its Logs,
// Tracking and (with `imagesFolder` non-empty) image folders, and the logs
// that describe the specimen and the machine copied under the new name.
// Empty when made, else what went wrong.
std::string MakeTestFolderFor(const std::filesystem::path& from, const std::string& fromName,
                              const std::filesystem::path& to, const std::string& toName,
                              const std::string& imagesFolder, const std::string& trackingFolder);

// What a run wrote, for the end-of-test report: the test folder, the rows of
// its data table (the header aside) and its images; and the sample slots it
// lost, whose rows are missing.
struct RunSummary
{
    std::filesystem::path folder;
    int64_t dataRows = 0;
    int64_t images = 0;
    int64_t lostSampleSlots = 0;
};
RunSummary SummarizeRun(const std::filesystem::path& testFolder, const std::string& name,
                        const std::filesystem::path& dataTable);

// What the operator chose for a test that already holds a run.
enum class RerunChoice
{
    NewFolder, // the run goes to a new test folder, the finished test stays as it is
    Replace,   // the earlier run's files go first
    Cancel,
};

// The question, with "New Test Folder" as its default answer.
orbisk::MessageBoxRequest RerunQuestion(const std::filesystem::path& testFolder,
                                        const std::filesystem::path& newFolder);
RerunChoice RerunChoiceOf(int answer);

// File > Save over a test that holds a run's data: its file stays, and the
// question offers the edits to a template (Yes/No, Yes the default).
orbisk::MessageBoxRequest RunRecordSaveQuestion(const std::filesystem::path& testFolder);

} // namespace brascot
