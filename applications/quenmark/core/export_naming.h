#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orbisk {
class UiService;
}

namespace quenmark {

// Export file names that never replace an earlier export: the base name with
// the number after the largest one found in the folder ("Results8.csv" beside
// "Results7.csv"; numbers of deleted files are not used again). Names match
// without regard to case. The extension is given without a dot.
std::filesystem::path UniqueNumberedFileName(const std::filesystem::path& folder, const std::string& baseName,
                                             const std::string& extension);
// The number the file name's stem ends in; 0 when it ends in no digit, is
// digits only, or the number does not fit an int.
int TrailingFileNumber(const std::filesystem::path& path);
// The path without its file name's extension.
std::filesystem::path StripExtension(const std::filesystem::path& path);

// The typed path with ".<extension>" added unless it ends in it (any case).
std::string WithExtension(const std::string& typed, const std::string& extension);

// The path an export writes to once the user has confirmed a typed one: an
// empty text is refused ("Error: Export directory needs to be filled in."),
// the extension is added unless the name ends in it (any case), and an
// existing file is replaced only after Yes. None when the export must not go ahead.
std::optional<std::filesystem::path> ConfirmExportPath(const std::string& typed, const std::string& extension,
                                                       orbisk::UiService& ui);

// What a save-as dialog is asked.
struct SavePathRequest
{
    std::string title;
    std::filesystem::path defaultPath; // folder and suggested name
    std::string extension;             // without a dot; the one file type offered
};

// Asks the user where to save; the program shows a save-as dialog, tests answer from a script.
class SavePathChooser
{
public:
    virtual ~SavePathChooser() = default;
    // The chosen path; empty when the user cancelled.
    virtual std::filesystem::path AskSavePath(const SavePathRequest& request) = 0;
};

// The save-as dialog opened on the next free numbered name in the folder;
// the chosen path, empty when cancelled.
std::filesystem::path ChooseSavePath(SavePathChooser& chooser, const std::filesystem::path& folder,
                                     const std::string& baseName, const std::string& extension,
                                     const std::string& title);

} // namespace quenmark
