/*
 * Folder listings, path splitting, folder creation and removal, and a line-wise text replacement
 * are built on the standard filesystem library and a few POSIX calls. The listings share one
 * walker that hides read errors, and they append to the caller's list without clearing it. Their
 * result is true even when the folder could not be read, so an empty list does not prove an empty
 * folder. Paths are split at both slash kinds but joined with "/".
 */
#include "images/dir_util.h"

#include "images/image_loader.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace orbisk {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Calls `visit` for every entry of the folder; a folder that cannot be read
// gives no entries, and a failure to fetch the next entry ends the walk.
void ForEachEntry(const std::string& folder, const std::function<void(const fs::directory_entry&)>& visit)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // The error is tested before the iterator is used, and increment reports through the same
    // variable instead of throwing. Entries come in no particular order, so callers that need one
    // must sort.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        visit(*it);
}

bool IsFolder(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error);
}

std::string FullPath(const std::string& folder, const fs::directory_entry& entry)
{
    return folder + "/" + entry.path().filename().string();
}

bool IsDrive(const std::string& component)
{
    return component.size() == 2 && component[1] == ':';
}

} // namespace

bool DirUtilL::PathExists(std::string path)
{
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

bool DirUtilL::SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    // "a/b/c.tif" gives "a/b" and "c.tif". Without a separator both outputs keep their old values.
    const size_t last = path.find_last_of("/\\");
    if (last == std::string::npos)
        return false;
    folder = path.substr(0, last);
    name = path.substr(last + 1);
    return true;
}

void DirUtilL::SplitPathComponents(const std::string& path, std::list<std::string>& components)
{
    std::list<std::string> parts;
    std::string current;
    for (char c : path) {
        if (IsSeparator(c)) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    // The parts go in front of whatever the list already holds. "/a/b" gives "", "a" and "b", and
    // the empty first part is how MakePath recognises an absolute path.
    components.splice(components.begin(), parts);
}

bool DirUtilL::GetFiles(std::vector<std::string>& files, const std::string& folder)
{
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        if (!IsFolder(entry))
            files.push_back(FullPath(folder, entry));
    });
    return true;
}

bool DirUtilL::GetSubdirectories(std::vector<std::string>& names, const std::string& folder)
{
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        if (IsFolder(entry))
            names.push_back(entry.path().filename().string());
    });
    return true;
}

bool DirUtilL::GetFilesByExtension(std::vector<std::string>& files, const std::string& folder,
                                   const std::string& extension, bool recursive)
{
    const std::string target = "." + StringToUpper(extension);
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        const std::string path = FullPath(folder, entry);
        const std::string upper = StringToUpper(entry.path().filename().string());
        // Subfolders append to the same list, and their files come before a match on the folder's
        // own name.
        if (recursive && IsFolder(entry))
            GetFilesByExtension(files, path, extension, recursive);
        // The target may stand anywhere after the first character, so "tif" also finds
        // "scan.tiff". A name that begins with the target, such as ".tif", is left out.
        const size_t at = upper.find(target);
        if (at != std::string::npos && at > 0)
            files.push_back(path);
    });
    return true;
}

bool DirUtilL::FindFiles(std::vector<std::string>& files, const std::string& folder,
                         const std::string& prefix, const std::string& suffix, std::string* filter)
{
    // Upper-cased once here for the comparison with upper-cased names below. This changes the
    // caller's string.
    if (filter != nullptr)
        *filter = StringToUpper(*filter);
    const std::string pattern = prefix + "*" + suffix;
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        const std::string name = entry.path().filename().string();
        // Matches without regard to case: prefix "img" and suffix ".tif" accept "IMG_01.TIF".
        // Wildcard characters inside the prefix or suffix act as wildcards too.
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            return;
        // The filter excludes: a name that contains it is dropped.
        if (filter != nullptr && StringToUpper(name).find(*filter) != std::string::npos)
            return;
        files.push_back(FullPath(folder, entry));
    });
    return true;
}

bool DirUtilL::IsDirectory(std::string path)
{
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}

int32_t DirUtilL::MakeDirectory(const std::string& path, int32_t& error)
{
    // Cleared first because a successful call need not reset errno; this way success reports 0.
    // The value is copied right after the call, before anything else can overwrite it.
    errno = 0;
    const int result = ::mkdir(path.c_str(), 0777);
    error = errno;
    return result == 0 ? 0 : -1;
}

int32_t DirUtilL::MakePath(const std::string& path, int32_t& error)
{
    if (path.empty())
        return -1;
    DirUtilL util;
    std::list<std::string> components;
    util.SplitPathComponents(path, components);
    // The root ("" before a leading "/") or a drive is never created; a
    // relative path starts with a folder that may need creating.
    std::string running;
    auto component = components.begin();
    // "/a/b" starts from "" and tries "/a" and then "/a/b", "C:\x" starts from "C:", and "a/b"
    // starts from "." and tries "./a" and then "./a/b". Parents come first because MakeDirectory
    // creates a single level.
    if (component->empty() || IsDrive(*component)) {
        running = *component;
        ++component;
    } else {
        running = ".";
    }
    // Stays -1 when all the folders already exist, and error is then left untouched. Otherwise the
    // result is that of the last folder tried.
    int32_t result = -1;
    for (; component != components.end(); ++component) {
        running += "/" + *component;
        if (!util.PathExists(running))
            result = util.MakeDirectory(running, error);
    }
    return result;
}

bool DirUtilL::DeleteDirectory(const std::string& folder)
{
    ForEachEntry(folder, [](const fs::directory_entry& entry) {
        std::error_code error;
        if (!IsFolder(entry))
            fs::remove(entry.path(), error);
    });
    std::error_code error;
    // Removing the folder works only if it is empty by now. One that holds a subfolder stays and
    // gives false, although its files may already be gone.
    return fs::is_directory(folder, error) && fs::remove(folder, error);
}

int32_t DirUtilL::ReplaceInFile(std::string path, std::string search, std::string replacement)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    // The new text goes to a work file beside the original, so the original stays whole until the
    // rename.
    const std::string workPath = path + "~";
    std::ofstream out(workPath, std::ios::binary | std::ios::trunc);
    if (!out)
        return -1;
    std::string line;
    while (std::getline(in, line)) {
        // Lines are written with "\n" alone, so "\r\n" endings are converted even where nothing is
        // replaced, and a last line without an ending gains one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Replaces the first match in each line; a search text that spans a line break is not
        // found.
        const size_t at = line.find(search);
        if (at != std::string::npos)
            line.replace(at, search.size(), replacement);
        out << line << '\n';
    }
    // Tells a normal end of file from a read error, which also ends the loop.
    const bool readAll = in.eof() && !in.bad();
    in.close();
    out.flush();
    // Closed before the stream is tested, so that a write failing at the last moment, as on a full
    // disk, still keeps the original.
    out.close();
    std::error_code error;
    if (readAll && out) {
        fs::rename(workPath, path, error);
        // The result 1 means that the file was rewritten, not that the search text was found.
        if (!error)
            return 1;
    }
    fs::remove(workPath, error);
    return -1;
}

} // namespace orbisk
