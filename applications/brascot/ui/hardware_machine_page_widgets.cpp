/*
 * Builds the motor, sync pulse and spring pages, each a set of widgets over its own model. A
 * constructor fills the widgets from the model, user edits raise Modified, ReadFields parses typed
 * text back into the model, and Apply writes the model to the controller or the test parameters.
 * Each Apply passes the model's answer to MarkUnsaved, so the model decides whether the collection
 * counts as changed.
 */
#include "brascot/ui/hardware_machine_page_widgets.h"

#include "controls/number_field.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brascot {

CHardwareMotorPage::CHardwareMotorPage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui), m_Model(*context.controller)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Idle Current", this);
    auto* rows = new QVBoxLayout(group);
    m_IdleCurrent = new QCheckBox("Apply", group);
    m_IdleCurrent->setChecked(m_Model.idleCurrent);
    m_IdleCurrent->setEnabled(m_Model.Enabled());
    // clicked comes from the user and not from setChecked, so filling the box from the model does
    // not count as an edit.
    connect(m_IdleCurrent, &QCheckBox::clicked, this, &HardwareSheetPage::Modified);
    rows->addWidget(m_IdleCurrent);
    for (const std::string& note : m_Model.Notes()) {
        auto* label = new QLabel(QString::fromStdString(note), group);
        label->setEnabled(m_Model.Enabled());
        rows->addWidget(label);
    }
    layout->addWidget(group);
    layout->addWidget(new QLabel(QString::fromStdString(m_Model.FirmwareNote()), this));
    layout->addStretch();
}

bool CHardwareMotorPage::Apply()
{
    // A check box has nothing to parse, so it is read here and the page needs no ReadFields of its
    // own.
    m_Model.idleCurrent = m_IdleCurrent->isChecked();
    MarkUnsaved(m_Model.Apply(*m_Context.controller));
    return true;
}

CHardwareSyncPulsePage::CHardwareSyncPulsePage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui), m_Model(*context.controller)
{
    auto* layout = new QVBoxLayout(this);
    m_Generate = new QCheckBox("Generate", this);
    m_Generate->setChecked(m_Model.generate);
    connect(m_Generate, &QCheckBox::clicked, this, &HardwareSheetPage::Modified);
    layout->addWidget(m_Generate);
    // Kept in a member so the loop at the end of the constructor can leave it enabled when it
    // turns off every other child.
    m_FirmwareNote = new QLabel(QString::fromStdString(m_Model.FirmwareNote()), this);
    layout->addWidget(m_FirmwareNote);
    auto* divisorRow = new QHBoxLayout;
    divisorRow->addWidget(new QLabel("Pulse Frequency Divisor", this));
    divisorRow->addWidget(new QLabel("100/", this));
    m_Divisor = new QLineEdit(QString::number(m_Model.divisor), this);
    // The "100/" before it is part of the frequency, not the field's name.
    m_Divisor->setAccessibleName("Pulse Frequency Divisor");
    connect(m_Divisor, &QLineEdit::textEdited, this, &HardwareSheetPage::Modified);
    divisorRow->addWidget(m_Divisor);
    divisorRow->addWidget(new QLabel("Hz    (Min = 1, Max = 32767)", this));
    layout->addLayout(divisorRow);
    auto* samples = new QGridLayout;
    samples->addWidget(new QLabel("Sample Values:", this), 0, 0);
    int row = 1;
    for (const SyncPulsePageModel::SampleRow& sample : SyncPulsePageModel::SampleValues()) {
        samples->addWidget(new QLabel(sample.divisor, this), row, 0);
        samples->addWidget(new QLabel(sample.frequency, this), row, 1);
        samples->addWidget(new QLabel(sample.period, this), row, 2);
        ++row;
    }
    layout->addLayout(samples);
    layout->addStretch();
    // Old firmware: everything but the note is off.
    if (!m_Model.Enabled())
        for (QWidget* child : findChildren<QWidget*>())
            if (child != m_FirmwareNote)
                child->setEnabled(false);
}

bool CHardwareSyncPulsePage::ReadFields()
{
    // The check box goes into the model even when the divisor then fails to parse; nothing reaches
    // the controller, since the sheet calls Apply only after ReadFields succeeds.
    m_Model.generate = m_Generate->isChecked();
    return controls::ReadNumberField(*m_Divisor, m_Model.divisor, m_Ui);
}

bool CHardwareSyncPulsePage::Apply()
{
    MarkUnsaved(m_Model.Apply(*m_Context.controller));
    // The model may have clamped the divisor: typed 40000 comes back as 32767 and 0 as 1. setText
    // does not raise textEdited, so showing the result does not offer Apply again.
    m_Divisor->setText(QString::number(m_Model.divisor));
    return true;
}

CHardwareSpringPage::CHardwareSpringPage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui), m_Model(*context.parameters)
{
    auto* layout = new QGridLayout(this);
    // Rows follow the order of the model's coefficients, and the loop below reads one per
    // coefficient, so a new coefficient needs its row here.
    const char* rows[][2] = {{"Linear Spring Constant (k1):", "N/mm"},
                             {"Twist Compensation (k2):", "N/mm\u00B7\u00B0"},
                             {"Torsion Coefficient (k3):", "N\u00B7mm/\u00B0"},
                             {"Stretch Compensation (k4):", "N/\u00B0"},
                             {"Maximum Stretch:", "mm"},
                             {"Maximum Twist:", "\u00B0"}};
    for (int i = 0; i < SpringPageModel::kCoefficients; ++i) {
        auto*& field = m_Coefficients[static_cast<size_t>(i)];
        field = new QLineEdit(controls::NumberFieldText(m_Model.coefficients[static_cast<size_t>(i)]), this);
        connect(field, &QLineEdit::textEdited, this, &HardwareSheetPage::Modified);
        layout->addWidget(new QLabel(rows[i][0], this), i, 0);
        layout->addWidget(field, i, 1);
        layout->addWidget(new QLabel(QString::fromUtf8(rows[i][1]), this), i, 2);
    }
    m_SpringId = new QLineEdit(QString::number(m_Model.springId), this);
    connect(m_SpringId, &QLineEdit::textEdited, this, &HardwareSheetPage::Modified);
    layout->addWidget(new QLabel("Spring ID:", this), SpringPageModel::kCoefficients, 0);
    layout->addWidget(m_SpringId, SpringPageModel::kCoefficients, 1);
    // With six coefficients in rows 0 to 5, the spring ID is in row 6, the notes fill rows 7 to 9
    // and the stretch lands on row 10.
    int row = SpringPageModel::kCoefficients + 1;
    for (const char* note :
         {"These values must match the actual spring", "used in the system to achieve correct forces.",
          "Use File -> Save as template to save these settings."})
        layout->addWidget(new QLabel(note, this), row++, 0, 1, 3);
    layout->setRowStretch(row, 1);
}

bool CHardwareSpringPage::ReadFields()
{
    // Stops at the first bad field, so the user gets one message at a time. Fields before it are
    // already in the model but not yet in the test parameters.
    for (size_t i = 0; i < m_Coefficients.size(); ++i)
        if (!controls::ReadNumberField(*m_Coefficients[i], m_Model.coefficients[i], m_Ui))
            return false;
    return controls::ReadNumberField(*m_SpringId, m_Model.springId, m_Ui);
}

bool CHardwareSpringPage::Apply()
{
    MarkUnsaved(m_Model.Apply(*m_Context.parameters));
    return true;
}

} // namespace brascot
