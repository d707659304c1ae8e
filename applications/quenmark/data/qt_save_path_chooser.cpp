#include "quenmark/data/qt_save_path_chooser.h"

#include <QFileDialog>

namespace quenmark {

std::filesystem::path QtSavePathChooser::AskSavePath(const SavePathRequest& request)
{
    const QString extension = QString::fromStdString(request.extension);
    QFileDialog dialog(m_Parent, QString::fromStdString(request.title),
                       QString::fromStdString(request.defaultPath.string()),
                       QStringLiteral("%1 (*.%1)").arg(extension));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace quenmark
