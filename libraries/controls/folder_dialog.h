#pragma once

#include <QString>

class QWidget;

namespace controls {

// The folder chooser of the platform's file dialogs, with a title and the
// folder it starts in (shown selected).
class CFolderDialog
{
public:
    CFolderDialog(QString title, QString initialFolder, QWidget* parent = nullptr);

    // IDOK with the chosen folder in GetFolderPath(), IDCANCEL when cancelled
    // (the caller's folder stays as it was).
    int DoModal();
    const QString& GetFolderPath() const { return m_Chosen; }

private:
    QString m_Title;
    QString m_Initial;
    QWidget* m_Parent;
    QString m_Chosen;
};

} // namespace controls
