/*
 * Lets the user edit the folder, base name and current number for snapshots. The dialog works on
 * widgets filled from a copy of the settings, and OK closes it only when the folder and name pass
 * the check. The editor runs the dialog through the UI service, so a worker thread may call it,
 * and hands the result back only after acceptance.
 */
#include "orbisk-qt/snap_images_dialog.h"

#include "orbisk-qt/qt_ui_service.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <memory>

namespace orbisk {

SnapImagesDialog::SnapImagesDialog(const SnapshotSettings& settings, QWidget* parent)
    : QDialog(parent), m_Settings(settings)
{
    setWindowTitle(QStringLiteral("Snap Images"));
    m_Folder = new QLineEdit(QString::fromStdString(settings.folder), this);
    // Also cuts a longer folder that came in with the settings.
    m_Folder->setMaxLength(255);
    m_Name = new QLineEdit(QString::fromStdString(settings.name), this);
    m_Name->setMaxLength(24);
    m_Number = new QLineEdit(QString::number(settings.number), this);
    // Nine digits reach at most 999999999, which fits a 32-bit int, so Settings() can convert
    // typed digits without overflow.
    m_Number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,9}")), this));
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    connect(browse, &QPushButton::clicked, this, &SnapImagesDialog::Browse);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_Folder, 1);
    folderRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Base Path"), folderRow);
    form->addRow(QStringLiteral("Name Base"), m_Name);
    form->addRow(QStringLiteral("Current Image"), m_Number);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SnapImagesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SnapImagesDialog::reject);
    m_Problem = new QLabel(this);
    m_Problem->setWordWrap(true);
    m_Problem->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_Problem);
    layout->addWidget(buttons);
}

SnapshotSettings SnapImagesDialog::Settings() const
{
    // Starts from the settings passed in, so that members without a field here keep their values.
    SnapshotSettings settings = m_Settings;
    settings.folder = m_Folder->text().toStdString();
    settings.name = m_Name->text().toStdString();
    // An empty field converts to 0.
    settings.number = m_Number->text().toInt();
    return settings;
}

// Replaces the plain accept of the OK button: a problem is shown in the label and the dialog stays
// open, while an empty problem text hides the label and closes it.
void SnapImagesDialog::accept()
{
    const SnapshotSettings settings = Settings();
    const std::string problem = SnapshotSettingsProblem(settings.folder, settings.name);
    m_Problem->setText(QString::fromStdString(problem));
    m_Problem->setVisible(!problem.empty());
    if (problem.empty())
        QDialog::accept();
}

void SnapImagesDialog::Browse()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select Active Directory"), m_Folder->text());
    // Cancelling the folder chooser returns an empty string, and the typed folder stays.
    if (!folder.isEmpty())
        m_Folder->setText(folder);
}

bool QtSnapshotSettingsEditor::Edit(SnapshotSettings& settings)
{
    // Shared with the GUI thread, which may finish after a closing program
    // has already answered this thread.
    auto edited = std::make_shared<SnapshotSettings>(settings);
    // The fallback 0 equals the result of a cancelled dialog, so a closing program counts as no
    // change.
    const int accepted = m_Ui.Ask(
        [edited, owner = QPointer<QWidget>(m_Owner)] {
            SnapImagesDialog dialog(*edited, owner);
            if (dialog.exec() != QDialog::Accepted)
                return 0;
            *edited = dialog.Settings();
            return 1;
        },
        0);
    if (accepted != 1)
        return false;
    // Copied on the calling thread, and only after the answer 1, which follows the write to
    // `edited`; the GUI thread never touches the caller's object.
    settings = *edited;
    return true;
}

} // namespace orbisk
