/*
 * Renames a test in two stages. Planning only reads the disk: it checks the new name, walks the
 * old folder and lists each file move, stopping at the first obstacle with a message for the user.
 * Executing carries out that list and then moves the folder, taking back what it did if a move
 * fails. Both go through RenameFileOperations for existence checks and moves, while the folder
 * walk uses the file system directly.
 */
#include "quenmark/core/test_renamer.h"

#include "collections/test_folder.h"

#include <cctype>

namespace quenmark {

namespace fs = std::filesystem;

bool RenameFileOperations::Exists(const fs::path& path) const
{
    std::error_code error;
    // symlink_status looks at a link itself, so a link whose target is gone still counts as
    // something in the way.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::error_code RenameFileOperations::Move(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    return error;
}

fs::path TestRenamePlan::NewTestFile() const
{
    return newFolder / (newName + ".tst");
}

fs::path TestRenamePlan::NewPathOf(const fs::path& oldPath) const
{
    fs::path moved = oldPath.lexically_normal();
    // The plan's moves stay inside the old folder, so the file name is looked up first and the
    // folder exchanged after: T1/T1.tst becomes T1/T2.tst, then T2/T2.tst. A path that is not in
    // the list changes only its folder.
    for (const PlannedMove& move : files)
        if (move.from == moved) {
            moved = move.to;
            break;
        }
    return newFolder / moved.lexically_relative(oldFolder);
}

std::string RenamedFileName(const std::string& fileName, const std::string& oldName,
                            const std::string& newName)
{
    if (oldName.empty() || fileName.compare(0, oldName.size(), oldName) != 0)
        return {};
    // Without this test, renaming T1 to T1b would turn T1b_x.csv into T1bb_x.csv.
    if (newName.find(oldName) != std::string::npos && fileName.find(newName) != std::string::npos)
        return {};
    return newName + fileName.substr(oldName.size());
}

TestRenamePlan PlanTestRename(const fs::path& testFolder, const std::string& newName,
                              const RenameFileOperations& files)
{
    TestRenamePlan plan;
    plan.oldFolder = testFolder.lexically_normal();
    // A path given as "T1/" still ends in a separator here and has an empty file name; the old
    // name and the parent folder below need it cut to "T1".
    if (!plan.oldFolder.has_filename())
        plan.oldFolder = plan.oldFolder.parent_path();
    plan.oldName = plan.oldFolder.filename().string();
    plan.newName = newName;
    if (newName.empty()) {
        plan.error = "Please specify a New Test Name.";
        return plan;
    }
    // The name a new test may have in the same folder.
    if (std::string problem = orbisk::TestNameProblem(plan.oldFolder.parent_path(), newName);
        !problem.empty()) {
        // The cast keeps toupper defined for bytes that are negative as char.
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        plan.error = problem + ".\nPlease specify a different name.";
        return plan;
    }
    plan.newFolder = plan.oldFolder.parent_path() / newName;
    if (files.Exists(plan.newFolder)) {
        plan.error = "New Test Name already exists.\nPlease specify a different name.";
        return plan;
    }
    std::error_code error;
    // The error-code forms keep a failure to open or advance from throwing; it ends the loop and
    // is reported after it.
    for (fs::recursive_directory_iterator it(plan.oldFolder, error), end; !error && it != end;
         it.increment(error)) {
        // Folders get no move of their own, but the walk still enters them and lists their files.
        if (it->is_directory(error))
            continue;
        const std::string renamed = RenamedFileName(it->path().filename().string(), plan.oldName, newName);
        if (renamed.empty())
            continue;
        const PlannedMove move{it->path(), it->path().parent_path() / renamed};
        if (files.Exists(move.to)) {
            plan.error =
                "Cannot rename " + move.from.string() + ":\n" + move.to.string() + " already exists.";
            return plan;
        }
        plan.files.push_back(move);
    }
    if (error)
        plan.error = "Cannot read the test folder " + plan.oldFolder.string() + ":\n" + error.message();
    return plan;
}

// Does not look at plan.error, so the caller must ask IsValid first: a plan stopped halfway holds
// only part of the moves.
TestRenameResult ExecuteTestRename(const TestRenamePlan& plan, RenameFileOperations& files)
{
    std::vector<PlannedMove> moves = plan.files;
    // The folder goes last, because the file moves name paths inside the old folder and would find
    // nothing once it had moved.
    moves.push_back({plan.oldFolder, plan.newFolder});
    for (size_t done = 0; done < moves.size(); ++done) {
        const std::error_code error = files.Move(moves[done].from, moves[done].to);
        if (!error)
            continue;
        std::string message = "Cannot rename " + moves[done].from.string() + " to " +
                              moves[done].to.string() + ":\n" + error.message() +
                              "\nThe test keeps its name.";
        // Starts below the failed move, which changed nothing: a failure at index 2 takes back 1,
        // then 0. A move that cannot be taken back is added to the message and the others are
        // still tried.
        for (size_t undo = done; undo-- > 0;)
            if (files.Move(moves[undo].to, moves[undo].from))
                message += "\nCould not rename back: " + moves[undo].to.string();
        return {false, 0, message};
    }
    const int count = static_cast<int>(plan.files.size());
    return {true, count, "Success.  " + std::to_string(count) + " files renamed."};
}

} // namespace quenmark
