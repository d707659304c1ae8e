/*
 * Asks for the folder and name under which a test is saved as a template, beside a list of the
 * templates that fit the machine. The prompt registers itself with the application; its Ask runs
 * the dialog modally and hands back the Choice only after the dialog was accepted. Until then a
 * double-click can fill in the name, while deleting works on the list's selected entry and not on
 * the typed name.
 */
#include "brascot/ui/save_as_template_dlg.h"

#include "brascot/core/brascot_app.h"
#include "review/tracking_set.h"

#include "platform/ui_service.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {

CSaveAsTemplateDlg::CSaveAsTemplateDlg(const std::filesystem::path& folder, const TemplateMachine& machine,
                                       orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Ui(ui), m_Templates(new QListWidget(this)), m_Folder(new QLineEdit(this)),
      m_Name(new QLineEdit(this))
{
    setWindowTitle("Save Test As Template");
    for (const std::string& name : ListSaveTemplates(folder, machine))
        m_Templates->addItem(QString::fromStdString(name));
    connect(m_Templates, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { m_Name->setText(item->text()); });
    m_Folder->setText(QString::fromStdString(folder.string()));
    m_Name->setObjectName(QStringLiteral("templateName"));

    auto* fields = new QFormLayout;
    fields->addRow("Template Directory", m_Folder);
    fields->addRow("Template Name ", m_Name);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Save", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // The action role emits neither accepted nor rejected, so this button needs its own connection
    // and leaves the dialog open.
    QPushButton* remove = buttons->addButton("Delete Template", QDialogButtonBox::ActionRole);
    connect(remove, &QPushButton::clicked, this, &CSaveAsTemplateDlg::DeleteTemplate);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaveAsTemplateDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSaveAsTemplateDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Templates);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

TemplateChoice CSaveAsTemplateDlg::Choice() const
{
    return {std::filesystem::path(m_Folder->text().toStdString()), m_Name->text().toStdString()};
}

void CSaveAsTemplateDlg::DeleteTemplate()
{
    QListWidgetItem* item = m_Templates->currentItem();
    // A list can have a current item that is not selected, so both are checked before anything is
    // deleted.
    if (item == nullptr || !item->isSelected())
        return;
    if (m_Ui.MessageBox(orbisk::CautiousQuestion("Are you sure you want to Delete\nThis Template?",
                                                 orbisk::MB_YESNO)) != orbisk::IDYES)
        return;
    // A template that cannot be deleted leaves the list all the same.
    std::error_code error;
    // The extension is appended as text, so the entry "Run.A" gives "Run.A.tmt", where replacing
    // the extension would give "Run.tmt". The folder is whatever the edit holds at this moment.
    std::filesystem::remove(Choice().folder / (item->text().toStdString() + ".tmt"), error);
    // Deleting the item also takes it out of the list widget, so its text has to be read before
    // this.
    delete item;
}

void CSaveAsTemplateDlg::accept()
{
    const std::string name = m_Name->text().toStdString();
    // An empty name is caught first, as the check below would see it as ".tmt".
    if (name.empty()) {
        m_Ui.MessageBox("Please Specify a Template Name", "", orbisk::MB_OK);
        return;
    }
    // The name becomes a file of the folder: it may not lead out of it.
    if (!review::IsPlainFileName(name + ".tmt")) {
        m_Ui.MessageBox("The Template Name must be a plain file name", "", orbisk::MB_OK);
        return;
    }
    QDialog::accept();
}

QtTemplateNamePrompt::QtTemplateNamePrompt(CBrascotApp& app, QWidget* frame)
    : QObject(frame), m_App(app), m_Frame(frame)
{
    m_App.m_TemplateNamePrompt = this;
}

QtTemplateNamePrompt::~QtTemplateNamePrompt()
{
    // Cleared only while it still points here, so that a prompt registered later is not dropped.
    if (m_App.m_TemplateNamePrompt == this)
        m_App.m_TemplateNamePrompt = nullptr;
}

std::optional<TemplateChoice> QtTemplateNamePrompt::Ask()
{
    CSaveAsTemplateDlg dialog(m_App.GetTemplateDir(), {m_App.m_SystemType, m_App.m_SystemVariant}, m_App.Ui(),
                              m_Frame);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

} // namespace brascot
