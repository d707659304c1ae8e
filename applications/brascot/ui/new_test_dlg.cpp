/*
 * Copies values between the widgets and a NewTestModel held by reference, and leaves the checks to
 * that model. ReadFields takes the widgets' contents into the model, ShowFields and ShowTemplates
 * bring them back, so a handler that redraws the fields has to read them first. The template list
 * is filled again when the template folder changes, by browsing or by typing. OK and the start
 * without a template close the dialog only when the model's method returns true. The model must
 * outlive the dialog.
 */
#include "brascot/ui/new_test_dlg.h"

#include "brascot/core/new_test_model.h"
#include "controls/folder_dialog.h"
#include "platform/ui_service.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {

// Shows the model's template list and selection as they stand; the caller runs FillTemplateList
// before, as it is not called here.
CNewTestDlg::CNewTestDlg(NewTestModel& model, QWidget* parent)
    : QDialog(parent), m_Model(model), m_HardwareType(new QLineEdit(this)), m_Templates(new QComboBox(this)),
      m_TestName(new QLineEdit(this)), m_DataFolder(new QLineEdit(this)),
      m_TemplateFolder(new QLineEdit(this)), m_BrowseData(new QPushButton(QStringLiteral("Browse"), this)),
      m_BrowseTemplates(new QPushButton(QStringLiteral("Browse"), this)),
      m_WithoutTemplate(new QPushButton(QStringLiteral("Start Without\nTemplate"), this))
{
    setWindowTitle(QStringLiteral("Create Test From Template"));
    m_HardwareType->setReadOnly(true);
    m_HardwareType->setText(QString::fromStdString(m_Model.HardwareType()));
    m_Templates->setMaxVisibleItems(12);
    m_WithoutTemplate->setVisible(m_Model.OffersStartWithoutTemplate());

    // The row layout has no parent yet; addRow below takes it over. Stretch 1 gives spare width to
    // the field, not to the button.
    const auto row = [](QLineEdit* field, QPushButton* button) {
        auto* layout = new QHBoxLayout;
        layout->addWidget(field, 1);
        layout->addWidget(button);
        return layout;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Hardware Type"), m_HardwareType);
    form->addRow(QStringLiteral("Select Template"), m_Templates);
    form->addRow(QStringLiteral("Test Name "), m_TestName);
    form->addRow(QStringLiteral("Data Directory"), row(m_DataFolder, m_BrowseData));
    form->addRow(QStringLiteral("Template Directory"), row(m_TemplateFolder, m_BrowseTemplates));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_WithoutTemplate);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottom);
    setMinimumWidth(520);

    connect(buttons, &QDialogButtonBox::accepted, this, &CNewTestDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewTestDlg::reject);
    connect(m_BrowseData, &QPushButton::clicked, this, &CNewTestDlg::OnBrowseData);
    connect(m_BrowseTemplates, &QPushButton::clicked, this, &CNewTestDlg::OnBrowseTemplates);
    // editingFinished comes on Return or when the focus leaves, not on each key, so the folder is
    // not searched for every letter typed.
    connect(m_TemplateFolder, &QLineEdit::editingFinished, this, &CNewTestDlg::OnTemplateFolderEdited);
    connect(m_WithoutTemplate, &QPushButton::clicked, this, &CNewTestDlg::OnStartWithoutTemplate);
    ShowFields();
    ShowTemplates();
}

void CNewTestDlg::ReadFields()
{
    m_Model.m_TestName = m_TestName->text().toStdString();
    m_Model.m_DataFolder = m_DataFolder->text().toStdString();
    m_Model.m_TemplateFolder = m_TemplateFolder->text().toStdString();
    // The index is -1 when the list is empty, so m_Selected can be -1 after this.
    m_Model.m_Selected = m_Templates->currentIndex();
}

void CNewTestDlg::ShowFields()
{
    m_TestName->setText(QString::fromStdString(m_Model.m_TestName));
    m_DataFolder->setText(QString::fromStdString(m_Model.m_DataFolder));
    m_TemplateFolder->setText(QString::fromStdString(m_Model.m_TemplateFolder));
}

void CNewTestDlg::ShowTemplates()
{
    m_Templates->clear();
    for (const TemplateEntry& entry : m_Model.Templates())
        m_Templates->addItem(QString::fromStdString(entry.name));
    // Adding the first entry makes it current, so the model's choice is set after the loop. No
    // slot follows the index, which keeps m_Selected unchanged until then.
    m_Templates->setCurrentIndex(m_Model.m_Selected);
}

void CNewTestDlg::OnBrowseData()
{
    // Without this, ShowFields below would put back the old test name and folders over what the
    // user has typed.
    ReadFields();
    controls::CFolderDialog folder(QStringLiteral("Select Data Directory"), m_DataFolder->text(), this);
    if (folder.DoModal() == orbisk::IDOK)
        m_Model.m_DataFolder = folder.GetFolderPath().toStdString();
    ShowFields();
}

void CNewTestDlg::OnBrowseTemplates()
{
    ReadFields();
    controls::CFolderDialog folder(QStringLiteral("Select Template Directory"), m_TemplateFolder->text(),
                                   this);
    if (folder.DoModal() != orbisk::IDOK) {
        ShowFields();
        return;
    }
    // FillTemplateList takes no argument, so the new folder must be in the model first. A
    // cancelled choice returned above and leaves the list and its selection alone.
    m_Model.m_TemplateFolder = folder.GetFolderPath().toStdString();
    ShowFields();
    m_Model.FillTemplateList();
    ShowTemplates();
}

void CNewTestDlg::OnTemplateFolderEdited()
{
    const std::string folder = m_TemplateFolder->text().toStdString();
    // Leaving the field without a change ends here, which keeps the entry chosen in the list; a
    // refill would rebuild it.
    if (folder == m_Model.m_TemplateFolder)
        return;
    m_Model.m_TemplateFolder = folder;
    m_Model.FillTemplateList();
    ShowTemplates();
}

void CNewTestDlg::accept()
{
    ReadFields();
    // On false the dialog stays open with the entries as typed.
    if (m_Model.Accept())
        QDialog::accept();
}

void CNewTestDlg::OnStartWithoutTemplate()
{
    ReadFields();
    // Gives the same Accepted result as OK, so a caller has to tell the two apart by the model.
    if (m_Model.StartWithoutTemplate())
        QDialog::accept();
}

} // namespace brascot
