/*
 * Lets the user pick or type a template name, and delete saved templates. The choice object
 * supplies the texts, the names and the name check, while the dialog moves them between the
 * widgets and that object. Selecting an entry copies its name into the name field, and OK reads
 * that field alone, so a typed name and a picked one take the same path through accept.
 */
#include "quenmark/ui/save_analysis_template_dlg.h"

#include "platform/ui_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quenmark {

// The OK button's text comes from m_Choice, since the parameter has been moved from by then. This
// relies on m_Choice being declared before m_Ok, as members are initialised in order of
// declaration.
SaveAnalysisTemplateDlg::SaveAnalysisTemplateDlg(AnalysisTemplateChoice choice, orbisk::UiService& ui,
                                                 QWidget* parent)
    : QDialog(parent), m_Choice(std::move(choice)), m_Ui(ui), m_Templates(new QListWidget(this)),
      m_Name(new QLineEdit(this)), m_Folder(new QLineEdit(this)),
      m_Ok(new QPushButton(QString::fromStdString(m_Choice.OkText()), this)),
      m_Delete(new QPushButton(QStringLiteral("Delete Template"), this))
{
    setWindowTitle(QString::fromStdString(m_Choice.Caption()));
    m_Name->setText(QString::fromStdString(m_Choice.InitialName()));
    m_Name->setReadOnly(m_Choice.IsNameReadOnly());
    m_Folder->setText(QString::fromStdString(m_Choice.TemplatesFolder().string()));
    m_Folder->setReadOnly(true);
    for (const std::string& name : m_Choice.ListTemplateNames())
        m_Templates->addItem(QString::fromStdString(name));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_Ok->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Analysis Template Name"), this), 0, 0);
    grid->addWidget(m_Name, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Existing Analysis Templates"), this), 2, 0);
    grid->addWidget(m_Templates, 3, 0);
    grid->addWidget(m_Delete, 4, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Analysis Template Directory"), this), 5, 0);
    grid->addWidget(m_Folder, 6, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 7, 0);
    setLayout(grid);

    connect(m_Templates, &QListWidget::itemSelectionChanged, this,
            &SaveAnalysisTemplateDlg::OnSelChangeTemplateList);
    connect(m_Delete, &QPushButton::clicked, this, &SaveAnalysisTemplateDlg::OnDeleteTemplate);
    connect(m_Ok, &QPushButton::clicked, this, &SaveAnalysisTemplateDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SaveAnalysisTemplateDlg::OnSelChangeTemplateList()
{
    // A current item need not be selected, and clearing the selection raises this signal too; the
    // name field then keeps its text.
    if (const QListWidgetItem* item = m_Templates->currentItem(); item && item->isSelected())
        m_Name->setText(item->text());
}

void SaveAnalysisTemplateDlg::OnDeleteTemplate()
{
    QListWidgetItem* item = m_Templates->currentItem();
    if (!item || !item->isSelected())
        return;
    if (m_Ui.MessageBox(AnalysisTemplateChoice::kDeleteQuestion, "", orbisk::MB_YESNO) != orbisk::IDYES)
        return;
    m_Choice.DeleteTemplate(item->text().toStdString());
    // Deleting the item also takes it out of the list widget, so its text has to be read before
    // this.
    delete item;
}

void SaveAnalysisTemplateDlg::accept()
{
    const std::string name = m_Name->text().toStdString();
    // A refused name leaves the dialog open and m_Chosen as it was, so the user can correct it.
    if (const auto problem = m_Choice.CheckName(name)) {
        m_Ui.MessageBox(*problem, "", orbisk::MB_OK);
        return;
    }
    // Stored before the base call, which closes the dialog and signals its end, so whoever reacts
    // to that finds the name.
    m_Chosen = name;
    QDialog::accept();
}

} // namespace quenmark
