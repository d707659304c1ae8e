/*
 * Asks the user for an existing file and turns the path Qt displays back into the bytes the file
 * system holds. AskOpenFile passes the dialog's choice through PathOnDisk, which rebuilds it one
 * component at a time, so a folder and a file inside it can both have names Qt decodes lossily.
 */
#include "quenmark/ui/qt_file_dialog.h"

#include <QFile>
#include <QFileDialog>

namespace quenmark {

std::filesystem::path PathOnDisk(const QString& path)
{
    std::filesystem::path resolved =
        path.startsWith(u'/') ? std::filesystem::path("/") : std::filesystem::path();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        std::filesystem::path next = resolved / QFile::encodeName(part).toStdString();
        std::error_code error;
        if (!std::filesystem::exists(next, error)) {
            // Qt decodes a name that is no UTF-8 (a test named on the other
            // platform) lossily: the folder's entry that reads the same is the one.
            const std::filesystem::path folder = resolved.empty() ? std::filesystem::path(".") : resolved;
            // The first entry that decodes to the shown text wins; with no match, or a folder that
            // cannot be read, next keeps the shown name.
            for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
                 entry.increment(error)) {
                const std::string name = entry->path().filename().string();
                if (QFile::decodeName(QByteArray::fromStdString(name)) == part) {
                    next = resolved / name;
                    break;
                }
            }
        }
        // The next part is looked up under these corrected bytes; under the folder's shown name it
        // would not be found.
        resolved = std::move(next);
    }
    return resolved;
}

std::optional<std::filesystem::path> QtFileDialogService::AskOpenFile(const OpenFileRequest& request)
{
    QFileDialog dialog(m_Parent, QStringLiteral("Open"),
                       QFile::decodeName(QByteArray::fromStdString(request.folder.string())),
                       QString::fromStdString(request.filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return PathOnDisk(dialog.selectedFiles().front());
}

} // namespace quenmark
