#include "controls/select_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>

#include <algorithm>

namespace controls {

CSelectDialog::CSelectDialog(const QString& folder, const QString& filterName, const QStringList& nameFilters,
                             QWidget* parent)
    : QFileDialog(parent)
{
    // Qt's own dialog: the same on every desktop, and it lets a folder be chosen.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({filterName + QStringLiteral(" (") + nameFilters.join(QLatin1Char(' ')) + QLatin1Char(')'),
                    QStringLiteral("All Files (*)")});
    setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    SetCurrentFolder(folder);
}

QString CSelectDialog::CurrentFolder() const
{
    return directory().absolutePath();
}

void CSelectDialog::SetCurrentFolder(const QString& folder)
{
    setDirectory(QDir(folder).exists() ? QDir(folder).absolutePath() : QDir::homePath());
}

QListView* CSelectDialog::View() const
{
    return findChild<QListView*>(QStringLiteral("listView"));
}

QPushButton* CSelectDialog::SelectButton() const
{
    const auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
}

void CSelectDialog::accept()
{
    // Folders chosen in the list count as files do (the dialog's own accept
    // would open them), and so do names typed into the path field.
    QStringList chosen;
    if (const QListView* view = View(); view != nullptr && view->selectionModel() != nullptr) {
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            chosen << index.data(QFileSystemModel::FilePathRole).toString();
    }
    for (const QString& path : selectedFiles()) {
        if (QFileInfo(path).isFile())
            chosen << path;
    }
    for (QString& path : chosen)
        path = QFileInfo(path).absoluteFilePath();
    chosen.removeDuplicates();
    chosen.removeAll(QString());
    if (chosen.isEmpty())
        return;
    m_Selected = chosen;
    std::sort(m_Selected.begin(), m_Selected.end());
    QDialog::accept();
}

} // namespace controls
