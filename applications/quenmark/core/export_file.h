#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

namespace orbisk {
class UiService;
}

namespace quenmark {

enum class ExportWrite
{
    Written,
    Failed,
    Cancelled,
};

// Writes an export as a whole file (orbisk::WriteWholeFile), looking at
// `cancel` while it is written: a failed or cancelled export leaves no file
// behind and never touches an earlier file of that name. `error` (when given)
// holds errno of a failure.
ExportWrite WriteExportFile(const std::filesystem::path& path, std::string_view bytes,
                            const std::atomic<bool>& cancel, int* error = nullptr);

// Writes an export at once; one that cannot be written is told the user with
// its path and the reason ("The results could not be written to ..."). False then.
bool WriteExportFileOrTell(const std::filesystem::path& path, std::string_view bytes, orbisk::UiService& ui);
// What the program says once an export has been written: "The results were written to <path>".
std::string ExportWrittenText(const std::filesystem::path& path);

} // namespace quenmark
