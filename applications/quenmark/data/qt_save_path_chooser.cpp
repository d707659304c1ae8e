/*
 * Turns a save request into the arguments of the shared save dialog and its answer into a
 * filesystem path, converting between std and Qt strings on the way.
 */
#include "quenmark/data/qt_save_path_chooser.h"

#include "controls/save_file_dialog.h"

namespace quenmark {

std::filesystem::path QtSavePathChooser::AskSavePath(const SavePathRequest& request)
{
    const QString extension = QString::fromStdString(request.extension);
    // Both places of %1 take the extension, so "csv" gives the filter "csv (*.csv)".
    return std::filesystem::path(
        controls::AskSaveFileName(m_Parent, QString::fromStdString(request.title),
                                  QString::fromStdString(request.defaultPath.string()),
                                  QStringLiteral("%1 (*.%1)").arg(extension), extension)
            .toStdString());
}

} // namespace quenmark
