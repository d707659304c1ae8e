#include "quenmark/ui/qt_file_dialog.h"

#include <QFileDialog>

namespace quenmark {

std::optional<std::filesystem::path> QtFileDialogService::AskOpenFile(const OpenFileRequest& request)
{
    QFileDialog dialog(m_Parent, QStringLiteral("Open"), QString::fromStdString(request.folder.string()),
                       QString::fromStdString(request.filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace quenmark
