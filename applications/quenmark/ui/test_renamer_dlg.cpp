/*
 * Shows a test folder's name read-only beside a field for the new one, and turns a press of Rename
 * into a stored plan. The constructor builds the form and wires both buttons; OnRename has the
 * plan worked out, then either reports its error and leaves the form open or keeps the plan and
 * accepts. GetPlan gives a default-constructed plan until that has happened, so read it only after
 * acceptance.
 */
#include "quenmark/ui/test_renamer_dlg.h"

#include "platform/ui_service.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenmark {

TestRenamerDlg::TestRenamerDlg(const std::filesystem::path& testFolder, orbisk::UiService& ui,
                               QWidget* parent)
    : QDialog(parent), m_TestFolder(testFolder), m_Ui(ui), m_OldName(new QLineEdit(this)),
      m_NewName(new QLineEdit(this)), m_Rename(new QPushButton(QStringLiteral("Rename"), this))
{
    setWindowTitle(QStringLiteral("Test Renamer"));
    // A path that ends in a separator has an empty filename: "tests/abc/" is first cut to
    // "tests/abc", which then yields "abc".
    std::filesystem::path folder = testFolder.lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    m_OldName->setText(QString::fromStdString(folder.filename().string()));
    m_OldName->setReadOnly(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Old Test Name  "), m_OldName);
    fields->addRow(QStringLiteral("New Test Name"), m_NewName);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Rename);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(
        QStringLiteral("Note:  All Files associated with a test will be renamed (Images, logs etc.).   "),
        this));
    layout->addLayout(buttons);
    m_Rename->setDefault(true);
    connect(m_Rename, &QPushButton::clicked, this, &TestRenamerDlg::OnRename);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TestRenamerDlg::OnRename()
{
    const RenameFileOperations files;
    TestRenamePlan plan = PlanTestRename(m_TestFolder, m_NewName->text().toStdString(), files);
    if (!plan.IsValid()) {
        m_Ui.MessageBox(plan.error, "", orbisk::MB_OK);
        return;
    }
    // Stored before accept(), because whoever reacts to the acceptance may read GetPlan at once.
    m_Plan = std::move(plan);
    accept();
}

} // namespace quenmark
