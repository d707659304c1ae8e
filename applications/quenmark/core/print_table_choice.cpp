/*
 * Decides which table a print command uses, where a PDF goes and what a failure says.
 */
#include "quenmark/core/print_table_choice.h"

#include "quenmark/core/export_naming.h"

#include <algorithm>

namespace quenmark {

std::optional<std::size_t> ChoosePrintedTable(const std::vector<PrintableTable>& tables)
{
    // Two passes, because a focused table later in the list must win over an earlier shown one. A
    // focused table that is not shown is passed over, and the second pass takes the first shown.
    const auto focused = std::find_if(tables.begin(), tables.end(),
                                      [](const PrintableTable& t) { return t.shown && t.focused; });
    if (focused != tables.end())
        return static_cast<std::size_t>(focused - tables.begin());
    const auto shown =
        std::find_if(tables.begin(), tables.end(), [](const PrintableTable& t) { return t.shown; });
    if (shown != tables.end())
        return static_cast<std::size_t>(shown - tables.begin());
    return std::nullopt;
}

std::filesystem::path ChoosePrintPdfPath(SavePathChooser& chooser, const std::filesystem::path& folder)
{
    return ChooseSavePath(chooser, folder, "Table", "pdf", "Print to PDF");
}

std::string PrintFailedText(const std::filesystem::path& pdf)
{
    // An empty path means that the job went to a printer rather than a file.
    if (pdf.empty())
        return "The table could not be printed: the printer could not be opened.";
    return "The table could not be printed to " + pdf.string() + ": the file could not be written.";
}

} // namespace quenmark
