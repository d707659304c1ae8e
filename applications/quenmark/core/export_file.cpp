/*
 * Writes exports through the platform's whole-file writer and turns its errno into one of three
 * outcomes, or into a message box for callers that want only yes or no.
 */
#include "quenmark/core/export_file.h"

#include "platform/output_file.h"
#include "platform/ui_service.h"

#include <cerrno>
#include <cstring>

namespace quenmark {

ExportWrite WriteExportFile(const std::filesystem::path& path, std::string_view bytes,
                            const std::atomic<bool>& cancel, int* error)
{
    int failure = 0;
    if (orbisk::WriteWholeFile(path, bytes, {}, &failure, &cancel))
        return ExportWrite::Written;
    if (error)
        *error = failure;
    // A cancelled write is told from a failed one by errno alone; the caller's `error` receives
    // ECANCELED as well.
    return failure == ECANCELED ? ExportWrite::Cancelled : ExportWrite::Failed;
}

bool WriteExportFileOrTell(const std::filesystem::path& path, std::string_view bytes, orbisk::UiService& ui)
{
    // Nothing sets this flag, so the write cannot end as cancelled.
    const std::atomic<bool> never{false};
    int error = 0;
    if (WriteExportFile(path, bytes, never, &error) == ExportWrite::Written)
        return true;
    ui.MessageBox("The results could not be written to " + path.string() + ":\n" + std::strerror(error), "",
                  orbisk::MB_OK);
    return false;
}

std::string ExportWrittenText(const std::filesystem::path& path)
{
    return "The results were written to " + path.string();
}

} // namespace quenmark
