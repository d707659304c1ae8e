#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenmark {

class SavePathChooser;

// What the print commands know of one table of the active window, in the
// window's own order.
struct PrintableTable
{
    bool shown = false;   // on the window's current tab and not hidden
    bool focused = false; // the user worked in it last (it has, or last had, the window's focus)
};

// The table "Print..." and "Print to PDF..." print: the shown table the
// user worked in last, else the first shown one; none when no table is
// shown, and the commands are then disabled.
std::optional<std::size_t> ChoosePrintedTable(const std::vector<PrintableTable>& tables);

// "Print to PDF...": the save-as dialog in the given folder on the next free
// "Table<n>.pdf"; the chosen path, empty when cancelled.
std::filesystem::path ChoosePrintPdfPath(SavePathChooser& chooser, const std::filesystem::path& folder);

// What the user is told when the printer, or the PDF file (when given), could not be opened.
std::string PrintFailedText(const std::filesystem::path& pdf);

} // namespace quenmark
