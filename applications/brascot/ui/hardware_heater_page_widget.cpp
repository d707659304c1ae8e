/*
 * Edits the setpoint, the tolerance warning and the PID gains of a temperature controller.
 * Setpoint and warning values are there from the start, but the gains are read only once the
 * controller is held, and ShowGains then fills them in. ReadFields collects the widgets into
 * m_Model, and Apply sends m_Model to the controller and the parameters.
 */
#include "brascot/ui/hardware_heater_page_widget.h"

#include "brascot/core/controller_hold.h"
#include "controls/number_field.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {

CHardwareTemperaturePage::CHardwareTemperaturePage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui), m_Model(*context.controller, context.parameters, context.factoryAccess)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_SetPoint = new QLineEdit(controls::NumberFieldText(m_Model.setPoint), this);
    connect(m_SetPoint, &QLineEdit::textEdited, this, &HardwareSheetPage::Modified);
    top->addRow("Setpoint (\u00B0C)", m_SetPoint);
    layout->addLayout(top);

    auto* warnings = new QGroupBox("Warnings", this);
    auto* warningRows = new QFormLayout(warnings);
    m_Warnings = new QCheckBox("Show Warnings if Temperature", warnings);
    m_Warnings->setChecked(m_Model.warnings);
    auto* warningLine = new QLabel("Not within Setpoint Tolerance", warnings);
    warningRows->addRow(m_Warnings);
    warningRows->addRow(warningLine);
    m_Tolerance = new QLineEdit(controls::NumberFieldText(m_Model.tolerance), warnings);
    auto* toleranceLabel = new QLabel("Tolerance (\u00B0C)", warnings);
    warningRows->addRow(toleranceLabel, m_Tolerance);
    layout->addWidget(warnings);
    const bool available = m_Model.WarningsAvailable();
    for (QWidget* part : std::initializer_list<QWidget*>{m_Warnings, warningLine, toleranceLabel})
        part->setEnabled(available);
    m_Tolerance->setEnabled(m_Model.ToleranceEnabled());
    connect(m_Tolerance, &QLineEdit::textEdited, this, &HardwareSheetPage::Modified);
    // clicked reports user action only. The new state goes into the model first, so that
    // ToleranceEnabled answers for it.
    connect(m_Warnings, &QCheckBox::clicked, this, [this](bool on) {
        m_Model.warnings = on;
        m_Tolerance->setEnabled(m_Model.ToleranceEnabled());
        emit Modified();
    });

    m_Pid = new QGroupBox("Control Settings (PID)", this);
    auto* pidRows = new QFormLayout(m_Pid);
    const char* names[] = {"Kp", "Ki", "Kd"};
    for (size_t i = 0; i < m_Gains.size(); ++i) {
        // Zero is shown until ShowGains puts in the real gains.
        m_Gains[i] = new QLineEdit(controls::NumberFieldText(0.0), m_Pid);
        m_Gains[i]->setEnabled(m_Model.GainsEditable());
        connect(m_Gains[i], &QLineEdit::textEdited, this, &HardwareSheetPage::Modified);
        pidRows->addRow(names[i], m_Gains[i]);
    }
    m_Reset = new QPushButton("Reset to\tHardware Defaults ", m_Pid);
    m_Reset->setEnabled(m_Model.GainsEditable());
    // When ResetGains returns false the fields keep what they show.
    connect(m_Reset, &QPushButton::clicked, this, [this] {
        if (m_Model.ResetGains(*m_Context.controller))
            ShowGains();
    });
    pidRows->addRow(m_Reset);
    layout->addWidget(m_Pid);
    layout->addStretch();
    m_Pid->setVisible(m_Model.ShowsGains());

    // The callback may run after the page is gone. QPointer turns null when the page is destroyed,
    // so it is tested before anything else. Registering last means the widgets ShowGains uses
    // already exist.
    if (m_Model.ShowsGains() && context.hold != nullptr)
        context.hold->WhenHeld([page = QPointer<CHardwareTemperaturePage>(this)](bool held) {
            if (page != nullptr && held && page->m_Model.ReadGains(*page->m_Context.controller))
                page->ShowGains();
        });
}

// setText doesn't emit textEdited, so filling in the gains isn't reported as a modification.
// Whether they can be edited is asked again, as reading or resetting them may have changed the
// answer.
void CHardwareTemperaturePage::ShowGains()
{
    for (size_t i = 0; i < m_Gains.size(); ++i) {
        m_Gains[i]->setText(controls::NumberFieldText(m_Model.gains[i]));
        m_Gains[i]->setEnabled(m_Model.GainsEditable());
    }
    m_Reset->setEnabled(m_Model.GainsEditable());
}

// Stops at the first refused number, and those read before it stay in m_Model. The gains are read
// even while their group is hidden, which works because each field has a number in it from the
// constructor on.
bool CHardwareTemperaturePage::ReadFields()
{
    if (!controls::ReadNumberField(*m_SetPoint, m_Model.setPoint, m_Ui) ||
        !controls::ReadNumberField(*m_Tolerance, m_Model.tolerance, m_Ui))
        return false;
    for (size_t i = 0; i < m_Gains.size(); ++i)
        if (!controls::ReadNumberField(*m_Gains[i], m_Model.gains[i], m_Ui))
            return false;
    m_Model.warnings = m_Warnings->isChecked();
    return true;
}

bool CHardwareTemperaturePage::Apply()
{
    MarkUnsaved(m_Model.Apply(*m_Context.controller, m_Context.parameters));
    // The callback is optional and runs after the model's Apply, so it can pick up the new
    // setpoint.
    if (m_Context.refreshSetPoint)
        m_Context.refreshSetPoint();
    return true;
}

} // namespace brascot
