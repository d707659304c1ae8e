/*
 * Works out where an export goes, either by proposing the next numbered name to a save-as chooser
 * or by completing and confirming a path the user typed. Proposals come from the files present in
 * the folder at that moment; nothing is created or reserved here.
 */
#include "quenmark/core/export_naming.h"

#include "images/dir_util.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"
#include "quenmark/core/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace quenmark {

namespace fs = std::filesystem;

int TrailingFileNumber(const fs::path& path)
{
    const std::string stem = path.filename().stem().string();
    // Walks back over the digits at the end: in "Results12" it stops at 7, leaving "12".
    size_t start = stem.size();
    while (start > 0 && stem[start - 1] >= '0' && stem[start - 1] <= '9')
        --start;
    // No digit at the end, or nothing before the digits, as in "123.csv".
    if (start == stem.size() || start == 0)
        return 0;
    int number = 0;
    const auto [end, ec] = std::from_chars(stem.data() + start, stem.data() + stem.size(), number);
    return ec == std::errc() ? number : 0;
}

fs::path UniqueNumberedFileName(const fs::path& folder, const std::string& baseName,
                                const std::string& extension)
{
    std::vector<std::string> files;
    orbisk::DirUtilL().FindFiles(files, folder.string(), baseName, extension, nullptr);
    int largest = 0;
    // A match without a usable number counts as 0, so a folder holding only "Results.csv" still
    // gives 1.
    for (const std::string& file : files)
        largest = std::max(largest, TrailingFileNumber(file));
    // The largest int is taken as no number, so the next one always fits.
    return folder / (baseName + orbisk::FormatInt(static_cast<int64_t>(largest) + 1) + "." + extension);
}

fs::path StripExtension(const fs::path& path)
{
    fs::path stripped = path;
    return stripped.replace_extension();
}

std::string WithExtension(const std::string& typed, const std::string& extension)
{
    const std::string suffix = "." + extension;
    // The length is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    if (typed.size() >= suffix.size() &&
        ToLower(typed.substr(typed.size() - suffix.size())) == ToLower(suffix))
        return typed;
    return typed + suffix;
}

std::optional<fs::path> ConfirmExportPath(const std::string& typed, const std::string& extension,
                                          orbisk::UiService& ui)
{
    if (typed.empty()) {
        ui.MessageBox("Error: Export directory needs to be filled in.", "", orbisk::MB_OK);
        return std::nullopt;
    }
    const std::string path = WithExtension(typed, extension);
    std::error_code error;
    // With an error code the check does not throw; when it fails it returns false, and the path is
    // accepted without a question.
    if (fs::exists(path, error)) {
        const int answer = ui.MessageBox(path + " already exists.\nDo you want to replace it?",
                                         "Confirm Save As", orbisk::MB_YESNO | orbisk::MB_ICONWARNING);
        // Any answer but Yes, including a closed box, keeps the existing file.
        if (answer != orbisk::IDYES)
            return std::nullopt;
    }
    return fs::path(path);
}

fs::path ChooseSavePath(SavePathChooser& chooser, const fs::path& folder, const std::string& baseName,
                        const std::string& extension, const std::string& title)
{
    return chooser.AskSavePath({title, UniqueNumberedFileName(folder, baseName, extension), extension});
}

} // namespace quenmark
