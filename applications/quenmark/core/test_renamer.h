#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quenmark {

// The file operations a rename needs; tests inject failures.
class RenameFileOperations
{
public:
    virtual ~RenameFileOperations() = default;
    // Whether anything (a file, folder or link) has the path.
    virtual bool Exists(const std::filesystem::path& path) const;
    virtual std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to);
};

struct PlannedMove
{
    std::filesystem::path from;
    std::filesystem::path to;

    bool operator==(const PlannedMove&) const = default;
};

// Renaming a test: its folder gets the new name, and so does the start of
// every file name in its tree that starts with the old name; subfolders keep
// their names. A plan is only made when nothing of it is in the way.
struct TestRenamePlan
{
    std::filesystem::path oldFolder;
    std::filesystem::path newFolder;
    std::string oldName;
    std::string newName;
    std::vector<PlannedMove> files; // paths inside the old folder
    std::string error;              // the user's message when the rename cannot go ahead

    bool IsValid() const { return error.empty(); }
    // "<new folder>/<new name>.tst"
    std::filesystem::path NewTestFile() const;
    // Where a path inside the old folder lies after the rename.
    std::filesystem::path NewPathOf(const std::filesystem::path& oldPath) const;
};

// The new name of a file of the test, or empty when it keeps its name: a name
// starting with the old test name gets the new one there, unless it already
// carries the new name where that contains the old one ("T1b_x" stays when T1
// becomes T1b).
std::string RenamedFileName(const std::string& fileName, const std::string& oldName,
                            const std::string& newName);

// Checks the new name (given, a plain file name, no folder of that name
// beside the test) and every file's new name (none in the way).
TestRenamePlan PlanTestRename(const std::filesystem::path& testFolder, const std::string& newName,
                              const RenameFileOperations& files);

struct TestRenameResult
{
    bool renamed = false;
    int filesRenamed = 0;
    std::string message; // "Success.  <n> files renamed." or what failed
};

// Moves the files, then the folder, checking each move. On a failure every
// move made so far is undone, newest first, and the message names the path
// that failed (and any that could not be moved back).
TestRenameResult ExecuteTestRename(const TestRenamePlan& plan, RenameFileOperations& files);

} // namespace quenmark
