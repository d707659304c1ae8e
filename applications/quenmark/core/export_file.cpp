#include "quenmark/core/export_file.h"

#include "platform/ui_service.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace quenmark {

ExportWrite WriteExportFile(const std::filesystem::path& path, std::string_view bytes,
                            const std::atomic<bool>& cancel)
{
    constexpr size_t kBlock = 1 << 16;
    std::filesystem::path part = path;
    part += ".part";
    std::error_code error;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            return ExportWrite::Failed;
        for (size_t at = 0; at < bytes.size() && out; at += kBlock) {
            if (cancel) {
                out.close();
                std::filesystem::remove(part, error);
                return ExportWrite::Cancelled;
            }
            out.write(bytes.data() + at, static_cast<std::streamsize>(std::min(kBlock, bytes.size() - at)));
        }
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(part, error);
            return ExportWrite::Failed;
        }
    }
    if (cancel) {
        std::filesystem::remove(part, error);
        return ExportWrite::Cancelled;
    }
    std::filesystem::rename(part, path, error);
    if (error) {
        std::filesystem::remove(part, error);
        return ExportWrite::Failed;
    }
    return ExportWrite::Written;
}

bool WriteExportFileOrTell(const std::filesystem::path& path, std::string_view bytes, orbisk::UiService& ui)
{
    const std::atomic<bool> never{false};
    errno = 0;
    if (WriteExportFile(path, bytes, never) == ExportWrite::Written)
        return true;
    const std::string reason = errno != 0 ? std::strerror(errno) : "the file could not be written";
    ui.MessageBox("The results could not be written to " + path.string() + ":\n" + reason, "", orbisk::MB_OK);
    return false;
}

std::string ExportWrittenText(const std::filesystem::path& path)
{
    return "The results were written to " + path.string();
}

} // namespace quenmark
