/*
 * Asks for a folder with Qt's directory chooser and reports the answer as IDOK or IDCANCEL.
 */
#include "controls/folder_dialog.h"

#include "platform/ui_service.h"

#include <QFileDialog>

#include <utility>

namespace controls {

CFolderDialog::CFolderDialog(QString title, QString initialFolder, QWidget* parent)
    : m_Title(std::move(title)), m_Initial(std::move(initialFolder)), m_Parent(parent)
{
}

int CFolderDialog::DoModal()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(m_Parent, m_Title, m_Initial, QFileDialog::ShowDirsOnly);
    // Qt returns an empty string on cancel; an earlier choice in m_Chosen then stays.
    if (chosen.isEmpty())
        return orbisk::IDCANCEL;
    m_Chosen = chosen;
    return orbisk::IDOK;
}

} // namespace controls
