/*
 * Finds numbers in file names and builds the next default name from them. MakeDefaultFileName
 * scans a folder, passes each matching name to GetMovieNumber and adds one to the largest result.
 * WithExtension works on text alone.
 */
#include "review/numbered_file_name.h"

#include "review/folder_files.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace review {

int GetMovieNumber(std::string_view name)
{
    const size_t dot = name.rfind('.');
    const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    size_t start = stem.size();
    // For "Movie12" start moves from 7 back to 5, leaving "12".
    while (start > 0 && stem[start - 1] >= '0' && stem[start - 1] <= '9')
        --start;
    if (start == 0 || start == stem.size())
        return 0;
    int number = 0;
    // from_chars reports a number too large for int as an error, which becomes 0.
    const auto [end, error] = std::from_chars(stem.data() + start, stem.data() + stem.size(), number);
    return error == std::errc() ? number : 0;
}

std::filesystem::path MakeDefaultFileName(const std::filesystem::path& folder, std::string_view stem,
                                          std::string_view extension)
{
    const std::string ending = "." + std::string(extension);
    int64_t largest = 0;
    std::error_code error;
    // With the error code a missing folder gives an empty loop instead of an exception, so the
    // number is 1.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The length test comes first: it keeps the subtraction below from wrapping and the stem
        // from overlapping the ending.
        if (name.size() < stem.size() + ending.size() || !EqualsNoCase(name.substr(0, stem.size()), stem) ||
            !EqualsNoCase(name.substr(name.size() - ending.size()), ending) || entry.is_directory(error))
            continue;
        largest = std::max<int64_t>(largest, GetMovieNumber(name));
    }
    return folder / (std::string(stem) + std::to_string(largest + 1) + ending);
}

std::string WithExtension(const std::string& path, std::string_view extension)
{
    const bool present = path.size() >= extension.size() &&
                         path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
    return present ? path : path + std::string(extension);
}

} // namespace review
