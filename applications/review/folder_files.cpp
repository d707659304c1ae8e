/*
 * Looks up files in a folder by names whose case may differ from the disk's. Both the lookup and
 * the template list go through the same ASCII folding. Folder errors go into error codes, so a
 * folder that cannot be opened acts like an empty one.
 */
#include "review/folder_files.h"

#include <algorithm>
#include <system_error>

namespace review {

namespace {

// Bytes outside A to Z stay as they are, whatever the locale.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

std::filesystem::path FindFileNoCase(const std::filesystem::path& folder, std::string_view name)
{
    std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
    std::error_code error;
    // The exact name goes first, so it wins over an entry that differs only in case.
    if (std::filesystem::exists(exact, error))
        return exact;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (EqualsNoCase(entry.path().filename().string(), name))
            return entry.path();
    }
    return exact;
}

std::vector<std::string> ListTrackingTemplates(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code kind;
        // An entry whose type cannot be read counts as no regular file and is skipped.
        if (entry.is_regular_file(kind) && EqualsNoCase(entry.path().extension().string(), ".trk"))
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Lower(x) < Lower(y); });
    });
    return names;
}

} // namespace review
