/*
 * Edits the load cell settings of one sensor channel and has the model read, program or erase
 * them. Two opposite copies keep widgets and model in step: ReadFields() takes the widgets into
 * the model before each action, and ShowFields() writes the model back whenever it reports a
 * change. m_Showing is set during the second copy, so that the signals it raises do not start the
 * first. ShowLayout() then hides or locks fields by sensor type and the legacy check box.
 */
#include "brascot/ui/srom_program_dlg.h"

#include "brascot/core/srom_program_model.h"
#include "controls/scrolled_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {
namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CSROMProgramDlg::CSROMProgramDlg(SromProgramModel& model, QWidget* parent) : QDialog(parent), m_Model(model)
{
    setWindowTitle(QStringLiteral("Load Cell Settings Programmer"));
    // On a screen lower than the form the dialog scrolls.
    auto* layout = new QVBoxLayout(controls::MakeScrolledPage(*this));
    auto* top = new QFormLayout;
    m_Channel = new QComboBox(this);
    for (const std::string& name : SromChannelNames())
        m_Channel->addItem(Text(name));
    top->addRow(QStringLiteral("Axis"), m_Channel);
    layout->addLayout(top);

    auto* cable = new QGroupBox(QStringLiteral("In-Cable (SROM)"), this);
    auto* form = new QFormLayout(cable);
    m_SensorTypeLabel = new QLabel(QStringLiteral("Sensor Type"), cable);
    m_SensorType = new QComboBox(cable);
    for (const std::string& name : SromSensorTypeNames())
        m_SensorType->addItem(Text(name));
    form->addRow(m_SensorTypeLabel, m_SensorType);
    m_DirectionLabel = new QLabel(QStringLiteral("Direction"), cable);
    m_Direction = new QComboBox(cable);
    form->addRow(m_DirectionLabel, m_Direction);
    m_TypicalNotes = new QLabel(QStringLiteral("Typical:    UV = Tension Neg    BT = Tension Pos"), cable);
    form->addRow(m_TypicalNotes);
    m_Serial = new QLineEdit(cable);
    form->addRow(QStringLiteral("Serial Number  "), m_Serial);
    // The labels start empty because their wording depends on the sensor type; ShowFields() fills
    // them from the model's layout.
    for (size_t i = 0; i < m_Factors.size(); ++i) {
        m_FactorLabels[i] = new QLabel(cable);
        m_Factors[i] = new QLineEdit(cable);
        form->addRow(m_FactorLabels[i], m_Factors[i]);
    }
    m_Deflection = new QLineEdit(cable);
    form->addRow(QStringLiteral("Deflection at FullScale (um)"), m_Deflection);
    layout->addWidget(cable);

    m_ControlBox = new QGroupBox(QStringLiteral("Control Box (EEPROM)"), this);
    auto* box = new QFormLayout(m_ControlBox);
    m_Excitation = new QLineEdit(m_ControlBox);
    m_SystemFactor = new QLineEdit(m_ControlBox);
    m_ForceResolution = new QLineEdit(m_ControlBox);
    // This value travels one way, from the model to the form: ReadFields() leaves it out.
    m_ForceResolution->setReadOnly(true);
    box->addRow(QStringLiteral("Excitation Voltage"), m_Excitation);
    box->addRow(QStringLiteral("System Factor (ADC/mV)"), m_SystemFactor);
    box->addRow(new QLabel(QStringLiteral("(Includes preamp in control box) "), m_ControlBox));
    box->addRow(QStringLiteral("Force Resolution (mN/ADC)"), m_ForceResolution);
    layout->addWidget(m_ControlBox);

    m_Legacy = new QCheckBox(QStringLiteral("Program a legacy load cell"), this);
    layout->addWidget(m_Legacy);
    auto* buttons = new QHBoxLayout;
    m_Read = new QPushButton(QStringLiteral("Read"), this);
    m_Program = new QPushButton(QStringLiteral("Program"), this);
    m_Erase = new QPushButton(QStringLiteral("Erase EEPROM"), this);
    buttons->addWidget(m_Read);
    buttons->addWidget(m_Program);
    buttons->addWidget(m_Erase);
    layout->addLayout(buttons);
    auto* statusRow = new QFormLayout;
    m_Status = new QLineEdit(this);
    m_Status->setReadOnly(true);
    statusRow->addRow(QStringLiteral("Status  "), m_Status);
    layout->addLayout(statusRow);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(ok);

    // Connected after the lists are filled, so adding the first item does not count as a choice by
    // the user.
    connect(m_Channel, &QComboBox::currentIndexChanged, this, [this] {
        if (m_Showing)
            return;
        // Puts the new channel index into the model first, so that Read() works on the channel
        // just chosen.
        ReadFields();
        m_Model.Read();
    });
    connect(m_SensorType, &QComboBox::currentIndexChanged, this, [this] {
        if (m_Showing)
            return;
        ReadFields();
        // The directions listed depend on the sensor type, so the old index could name something
        // else in the new list. With -1 nothing is selected until the user chooses again.
        m_Model.Edit().direction = -1;
        ShowFields();
    });
    connect(m_Legacy, &QCheckBox::toggled, this, [this] {
        if (m_Showing)
            return;
        ReadFields();
        ShowLayout();
    });
    connect(m_Read, &QPushButton::clicked, this, [this] {
        ReadFields();
        m_Model.Read();
    });
    connect(m_Program, &QPushButton::clicked, this, [this] {
        ReadFields();
        m_Model.Program();
    });
    connect(m_Erase, &QPushButton::clicked, this, [this] {
        ReadFields();
        m_Model.EraseEeprom();
    });
    // The listener is in place before the first read starts, so whatever that read reports reaches
    // the form.
    m_Model.SetChanged([this] { ShowFields(); });
    ShowFields();
    m_Model.Read();
}

// Copies every input as it stands, hidden ones included; numbers stay text and are not checked
// here. A list with no selection gives -1.
void CSROMProgramDlg::ReadFields()
{
    SromProgramModel::Fields& f = m_Model.Edit();
    f.channel = m_Channel->currentIndex();
    f.sensorType = m_SensorType->currentIndex();
    f.direction = m_Direction->currentIndex();
    f.legacy = m_Legacy->isChecked();
    f.serialNumber = m_Serial->text().toStdString();
    f.fullScale = m_Factors[0]->text().toStdString();
    f.gaugeFactor = m_Factors[1]->text().toStdString();
    f.loadCellFactor = m_Factors[2]->text().toStdString();
    f.noLoad = m_Factors[3]->text().toStdString();
    f.deflection = m_Deflection->text().toStdString();
    f.excitation = m_Excitation->text().toStdString();
    f.systemFactor = m_SystemFactor->text().toStdString();
}

void CSROMProgramDlg::ShowFields()
{
    // Setting the channel or sensor type below raises their change signals. Unguarded, the
    // handlers would copy a half-filled form into the model and, for the channel, start another
    // read.
    m_Showing = true;
    const SromProgramModel::Fields& f = m_Model.Values();
    m_Channel->setCurrentIndex(f.channel);
    m_SensorType->setCurrentIndex(f.sensorType);
    const SromTypeLayout layout = m_Model.Layout();
    m_Direction->clear();
    for (const std::string& direction : layout.directions)
        m_Direction->addItem(Text(direction));
    // With two directions listed, 0 and 1 are selected as they are, 2 becomes -1, and a stored -1
    // stays -1.
    m_Direction->setCurrentIndex(f.direction < m_Direction->count() ? f.direction : -1);
    m_Serial->setText(Text(f.serialNumber));
    // The order must match the indexes that ReadFields() uses on m_Factors; otherwise values would
    // move to another field with each round trip.
    const std::array<const std::string*, 4> factors{&f.fullScale, &f.gaugeFactor, &f.loadCellFactor,
                                                    &f.noLoad};
    for (size_t i = 0; i < m_Factors.size(); ++i) {
        m_Factors[i]->setText(Text(*factors[i]));
        m_FactorLabels[i]->setText(Text(layout.factorLabels[i]));
    }
    m_Deflection->setText(Text(f.deflection));
    m_Excitation->setText(Text(f.excitation));
    m_SystemFactor->setText(Text(f.systemFactor));
    m_ForceResolution->setText(Text(f.forceResolution));
    m_Status->setText(Text(m_Model.Status()));
    // During an access neither a second one nor a change of channel can be started. The controls
    // come back when the model reports a change after it has finished.
    const bool idle = !m_Model.IsAccessing();
    for (QPushButton* button : {m_Read, m_Program, m_Erase})
        button->setEnabled(idle);
    m_Channel->setEnabled(idle);
    m_Showing = false;
    // Can run with m_Showing cleared, since it alters only visibility and read-only state and so
    // raises none of the guarded signals.
    ShowLayout();
}

// Takes the legacy state from the check box and everything else from the model's layout for the
// sensor type, so it can run alone when only the box changes.
void CSROMProgramDlg::ShowLayout()
{
    const SromTypeLayout layout = m_Model.Layout();
    const bool legacy = m_Legacy->isChecked();
    m_SensorType->setVisible(!legacy);
    m_SensorTypeLabel->setVisible(!legacy);
    m_Direction->setVisible(!legacy && layout.directionShown);
    m_DirectionLabel->setVisible(!legacy && layout.directionShown);
    m_TypicalNotes->setVisible(!legacy && layout.typicalNotesShown);
    // Indexes 2 and 3 are the load cell factor and the no-load value; a legacy cell keeps only
    // full scale and gauge factor on show.
    for (size_t i : {size_t{2}, size_t{3}}) {
        m_Factors[i]->setVisible(!legacy);
        m_FactorLabels[i]->setVisible(!legacy);
    }
    m_ControlBox->setVisible(!legacy);
    // A legacy cell makes the gauge factor editable whatever the layout says; otherwise the layout
    // decides.
    m_Factors[1]->setReadOnly(!(legacy || layout.gaugeFactorEditable));
}

} // namespace brascot
