#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace orbisk {

// File-system helpers around test folders. Paths are written with "/"; names
// stored by the other platform with "\" still split where a path is split.
// Listings append to the caller's list in the order the file system gives,
// and an unreadable folder simply adds nothing.
class DirUtilL
{
public:
    virtual ~DirUtilL() = default;

    bool PathExists(std::string path);
    // Splits at the last separator; false (outputs untouched) when there is none.
    bool SplitPath(const std::string& path, std::string& folder, std::string& name);
    // Inserts the components at the front of the list, in path order; doubled or
    // trailing separators give empty components.
    void SplitPathComponents(const std::string& path, std::list<std::string>& components);
    // Full paths of the entries that are not folders.
    static bool GetFiles(std::vector<std::string>& files, const std::string& folder);
    // Bare names of the subfolders.
    static bool GetSubdirectories(std::vector<std::string>& names, const std::string& folder);
    // Entries whose upper-cased name contains "." + the upper-cased extension
    // after its first character (so x.tif.old matches); with `recursive` a
    // subfolder's matches come before the subfolder's own test.
    bool GetFilesByExtension(std::vector<std::string>& files, const std::string& folder,
                             const std::string& extension, bool recursive);
    // Full paths of the entries matching prefix*suffix (case-insensitive, as the
    // test folders were made on a case-blind file system). With a filter, the
    // filter is upper-cased in place and names containing it are left out.
    bool FindFiles(std::vector<std::string>& files, const std::string& folder, const std::string& prefix,
                   const std::string& suffix, std::string* filter);
    bool IsDirectory(std::string path);
    // 0 created, -1 failed; `error` receives errno either way.
    int32_t MakeDirectory(const std::string& path, int32_t& error);
    // Creates the missing folders of the chain from the top down. The result is
    // that of the last creation attempted: 0 succeeded; -1 failed, nothing was
    // missing, or the path had a single component.
    static int32_t MakePath(const std::string& path, int32_t& error);
    // Deletes the files directly inside, then the folder; true when the folder
    // is gone. Not recursive.
    static bool DeleteDirectory(const std::string& folder);
    // Replaces the first occurrence of `search` in every line. The new text goes
    // to a work file beside the original that then replaces it, so the original
    // is never lost. 1 done; -1 when a file cannot be read, written or replaced.
    int32_t ReplaceInFile(std::string path, std::string search, std::string replacement);
};

// The stage controller's folder helper.
class DirUtil
{
public:
    virtual ~DirUtil() = default;
    int32_t MakePath(const std::string& path, int32_t& error) { return DirUtilL::MakePath(path, error); }
};

} // namespace orbisk
