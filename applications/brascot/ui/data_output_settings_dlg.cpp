/*
 * Shows the data output settings as a modal form and lets the application open it through a prompt
 * object. Format, quality and subfolder stay in the widgets until OK, when accept() copies them
 * into the caller's DataOutputSettings and calls its Accept(). The output columns take their own
 * path: OnConfigure() runs a second dialog on the collection's own column list. The prompt keeps
 * the application's pointer to it current from its constructor to its destructor.
 */
#include "brascot/ui/data_output_settings_dlg.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/column_chooser_model.h"
#include "brascot/ui/data_column_chooser_dlg.h"
#include "collections/collection.h"
#include "controls/number_field.h"
#include "platform/ui_service.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brascot {

CDataOutputSettingsDlg::CDataOutputSettingsDlg(DataOutputSettings& settings, orbisk::UiService& ui,
                                               QWidget* parent)
    : QDialog(parent), m_Settings(settings), m_Ui(ui)
{
    setWindowTitle("Data Output Settings");
    auto* layout = new QVBoxLayout(this);

    auto* format = new QGroupBox("Format", this);
    auto* formats = new QVBoxLayout(format);
    // Radio buttons with the same parent exclude each other, so checking one is enough. A format
    // other than kTabDelimited shows as comma delimited.
    m_TabDelimited = new QRadioButton("tab delimitted (.xls)", format);
    m_CommaDelimited = new QRadioButton("comma delimitted (.csv)", format);
    formats->addWidget(m_TabDelimited);
    formats->addWidget(m_CommaDelimited);
    (settings.format == DataOutputSettings::kTabDelimited ? m_TabDelimited : m_CommaDelimited)
        ->setChecked(true);
    layout->addWidget(format);

    auto* columns = new QGroupBox("Output Columns", this);
    auto* columnRow = new QHBoxLayout(columns);
    m_Configure = new QPushButton("Configure", columns);
    connect(m_Configure, &QPushButton::clicked, this, &CDataOutputSettingsDlg::OnConfigure);
    columnRow->addWidget(m_Configure);
    layout->addWidget(columns);

    auto* images = new QGroupBox("Images", this);
    auto* imageRows = new QVBoxLayout(images);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel("JPEG Quality", images));
    m_Quality = new QLineEdit(QString::number(settings.quality), images);
    qualityRow->addWidget(m_Quality);
    qualityRow->addWidget(new QLabel("(0-100) ", images));
    imageRows->addLayout(qualityRow);
    m_SubFolder = new QCheckBox("Store in a SubFolder \"Images\"", images);
    m_SubFolder->setChecked(settings.subFolder);
    imageRows->addWidget(m_SubFolder);
    layout->addWidget(images);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataOutputSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataOutputSettingsDlg::reject);
    layout->addWidget(buttons);
}

// The model works on the collection's own vector, so columns confirmed in the chooser are in the
// collection before this dialog closes.
void CDataOutputSettingsDlg::OnConfigure()
{
    orbisk::Collection& collection = m_Settings.Collection();
    ColumnChooserModel model(collection.m_Parameters.m_OutputColumns, ColumnOfferOf(collection));
    CDataColumnChooserDlg chooser(model, this);
    chooser.exec();
}

// Each early return skips QDialog::accept(), which keeps the dialog open for another try.
void CDataOutputSettingsDlg::accept()
{
    int32_t quality = 0;
    if (!controls::ReadNumberField(*m_Quality, quality, m_Ui))
        return;
    // Stored before the check because QualityError() takes no argument and judges the stored
    // value. With 101 it returns a text, and format and subfolder are not copied.
    m_Settings.quality = quality;
    if (const std::string refused = m_Settings.QualityError(); !refused.empty()) {
        m_Ui.MessageBox(refused, "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        m_Quality->setFocus();
        m_Quality->selectAll();
        return;
    }
    m_Settings.format =
        m_TabDelimited->isChecked() ? DataOutputSettings::kTabDelimited : DataOutputSettings::kCommaDelimited;
    m_Settings.subFolder = m_SubFolder->isChecked();
    // These messages are warnings: each is shown in turn and the dialog still closes.
    for (const std::string& message : m_Settings.Accept())
        m_Ui.MessageBox(message, "", orbisk::MB_OK | orbisk::MB_ICONWARNING);
    QDialog::accept();
}

QtDataOutputPrompt::QtDataOutputPrompt(CBrascotApp& app, QWidget* frame)
    : QObject(frame), m_App(app), m_Frame(frame)
{
    m_App.m_DataOutputPrompt = this;
}

QtDataOutputPrompt::~QtDataOutputPrompt()
{
    // Another prompt may have taken the place since, and its pointer must stay.
    if (m_App.m_DataOutputPrompt == this)
        m_App.m_DataOutputPrompt = nullptr;
}

void QtDataOutputPrompt::Ask(DataOutputSettings& settings)
{
    // The dialog has no parent window, as the command always opened it.
    CDataOutputSettingsDlg dialog(settings, m_App.Ui(), nullptr);
    // exec() blocks until the dialog closes, so the settings reference need only last for this
    // call.
    dialog.exec();
}

} // namespace brascot
