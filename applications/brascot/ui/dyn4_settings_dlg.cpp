/*
 * Sends a chosen drive command with its parameter through Dyn4SettingsModel and shows the reply.
 * The model answers through a callback, and until then the send button stays off and done()
 * refuses to close the dialog.
 */
#include "brascot/ui/dyn4_settings_dlg.h"

#include "brascot/core/dyn4_commands.h"
#include "brascot/core/dyn4_settings_model.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {

DMMDyn4SettingsDlg::DMMDyn4SettingsDlg(Dyn4SettingsModel& model, QWidget* parent)
    : QDialog(parent), m_Model(model)
{
    setWindowTitle(QStringLiteral("DMM Dyn4 Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_Command = new QComboBox(this);
    for (const std::string& name : Dyn4CommandNames())
        m_Command->addItem(QString::fromStdString(name));
    form->addRow(QStringLiteral("DMM Command"), m_Command);
    m_Parameter = new QLineEdit(this);
    form->addRow(QStringLiteral("Parameter"), m_Parameter);
    layout->addLayout(form);
    m_Send = new QPushButton(QStringLiteral("Send Command"), this);
    layout->addWidget(m_Send);
    m_Reply = new QLineEdit(this);
    m_Reply->setReadOnly(true);
    m_Reply->setMinimumWidth(360);
    layout->addWidget(m_Reply);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_Send, &QPushButton::clicked, this, [this] {
        // Turned off before Send(), so that a callback running inside the call still leaves the
        // button on.
        m_Send->setEnabled(false);
        // The dialog can be deleted without passing through done(). The pointer is then null and
        // the late reply is dropped.
        QPointer<DMMDyn4SettingsDlg> self(this);
        m_Model.Send(m_Command->currentText().toStdString(), m_Parameter->text().toStdString(),
                     [self](const std::string& reply) {
                         if (self.isNull())
                             return;
                         self->m_Reply->setText(QString::fromStdString(reply));
                         self->m_Send->setEnabled(true);
                     });
    });
}

// accept() and reject() both end here, so this check holds OK, Cancel and Escape alike. A refused
// close is not remembered: the user has to ask again.
void DMMDyn4SettingsDlg::done(int result)
{
    // The relay is still talking to the controller: the reply comes first.
    if (!m_Model.IsSending())
        QDialog::done(result);
}

} // namespace brascot
