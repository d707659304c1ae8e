/*
 * Runs a modal Qt dialog for saving and returns the path accepted there, or an empty string.
 */
#include "controls/save_file_dialog.h"

#include <QFileDialog>

namespace controls {

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& suffix)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile also accepts the name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace controls
