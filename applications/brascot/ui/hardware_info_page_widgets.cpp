/*
 * Builds three hardware pages from controller data: the port and identification lines, the load
 * cells and the motor drivers. The two per-axis pages share MakeAxisGroups, which lays out hidden
 * groups that each constructor then titles and shows for the axes the controller has. Load cell
 * values are read at once, while driver names wait until the hold on the controller is reported.
 */
#include "brascot/ui/hardware_info_page_widgets.h"

#include "brascot/core/controller_hold.h"
#include "controls/number_field.h"
#include "devices/vt_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace brascot {

namespace {

QLineEdit* ReadOnlyField()
{
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    return field;
}

// Up to three axis groups, each with the given rows; groups of absent axes hidden.
std::array<AxisGroupFields, kHardwareAxisGroups> MakeAxisGroups(QWidget& page,
                                                                const std::vector<const char*>& rows)
{
    auto* layout = new QVBoxLayout(&page);
    std::array<AxisGroupFields, kHardwareAxisGroups> groups;
    const char* captions[] = {"X Axis", "Y Axis", "Z Axis"};
    for (size_t axis = 0; axis < groups.size(); ++axis) {
        AxisGroupFields& fields = groups[axis];
        fields.group = new QGroupBox(captions[axis], &page);
        auto* form = new QFormLayout(fields.group);
        for (size_t row = 0; row < rows.size(); ++row) {
            auto* label = new QLabel(rows[row]);
            // AxisGroupFields has room for two labels and three values, so a third row such as
            // "Serial Number" gets a label on the form but no pointer here. A fourth row would
            // write past the end of values.
            if (row < fields.labels.size())
                fields.labels[row] = label;
            fields.values[row] = ReadOnlyField();
            form->addRow(label, fields.values[row]);
        }
        layout->addWidget(fields.group);
        // The constructors show a group again once they know its axis exists, so an absent axis
        // leaves no empty frame.
        fields.group->hide();
    }
    layout->addStretch();
    return groups;
}

} // namespace

CHardwareControllerPage::CHardwareControllerPage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui), m_Model(*context.controller, context.portNames)
{
    auto* layout = new QFormLayout(this);
    m_Port = new QComboBox(this);
    for (const std::string& port : m_Model.ports)
        m_Port->addItem(QString::fromStdString(port));
    m_Port->setCurrentIndex(m_Model.port);
    // The user cannot change a disabled box, so Apply hands back the index set here, or -1 when
    // there are no ports to list.
    m_Port->setEnabled(false);
    layout->addRow("Port", m_Port);
    m_Log = new QCheckBox("Output Communication Log", this);
    m_Log->setChecked(m_Model.log);
    m_Log->setEnabled(false);
    layout->addRow(m_Log);
    auto* advanced = new QGroupBox("Advanced", this);
    auto* lines = new QVBoxLayout(advanced);
    m_Identification = new QListWidget(advanced);
    for (const std::string& line : m_Model.identification)
        m_Identification->addItem(QString::fromStdString(line));
    lines->addWidget(m_Identification);
    layout->addRow(advanced);
}

bool CHardwareControllerPage::Apply()
{
    m_Model.port = m_Port->currentIndex();
    m_Model.log = m_Log->isChecked();
    m_Model.Apply(*m_Context.controller);
    return true;
}

// MakeAxisGroups can put a layout on the page from the initialiser list because the QWidget base
// is complete by then.
CHardwareLoadCellPage::CHardwareLoadCellPage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui),
      m_Groups(MakeAxisGroups(*this, {"Full Scale", "Cal. Factor (mV/V)", "Serial Number"}))
{
    const std::vector<LoadCellGroup> cells = LoadCellGroups(*context.controller);
    // m_Groups is indexed unchecked, so LoadCellGroups must not return more than
    // kHardwareAxisGroups entries.
    for (size_t axis = 0; axis < cells.size(); ++axis) {
        AxisGroupFields& fields = m_Groups[axis];
        const LoadCellGroup& cell = cells[axis];
        fields.group->setTitle(QString::fromStdString(cell.caption));
        fields.labels[0]->setText(QString::fromStdString(cell.fullScaleLabel));
        fields.values[0]->setText(controls::NumberFieldText(cell.fullScale));
        fields.values[1]->setText(controls::NumberFieldText(cell.factor));
        fields.values[2]->setText(QString::number(cell.serialNumber));
        fields.group->show();
    }
}

HardwareMotorDriverPage::HardwareMotorDriverPage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui), m_Groups(MakeAxisGroups(*this, {"Driver", "Paired Motor Driver"}))
{
    // layout() is the box layout made by MakeAxisGroups, which ends in a stretch, so this note
    // sits at the bottom of the page.
    layout()->addWidget(new QLabel("This dialog only shows when Factory Access is enabled.", this));
    for (int axis = 0; axis < std::min(context.controller->GetAxisCount(), kHardwareAxisGroups); ++axis) {
        AxisGroupFields& fields = m_Groups[static_cast<size_t>(axis)];
        fields.group->setTitle(
            QString::fromStdString(context.controller->m_Axes[static_cast<size_t>(axis)].name) + " Axis");
        fields.group->show();
    }
    // The hold can outlast the page, as the sheet may close before the loop answers; the QPointer
    // is null by then and the callback does nothing. Without a hold, the driver fields stay empty.
    if (context.hold != nullptr)
        context.hold->WhenHeld([page = QPointer<HardwareMotorDriverPage>(this)](bool held) {
            if (page != nullptr && held)
                page->ShowDrivers();
        });
}

void HardwareMotorDriverPage::ShowDrivers()
{
    const std::vector<MotorDriverGroup> drivers = MotorDriverGroups(*m_Context.controller);
    for (size_t axis = 0; axis < drivers.size(); ++axis) {
        AxisGroupFields& fields = m_Groups[axis];
        fields.values[0]->setText(QString::fromStdString(drivers[axis].driver));
        // An unpaired axis hides both label and field, so no empty partner row shows.
        const bool paired = drivers[axis].partnerDriver.has_value();
        fields.labels[1]->setVisible(paired);
        fields.values[1]->setVisible(paired);
        if (paired)
            fields.values[1]->setText(QString::fromStdString(*drivers[axis].partnerDriver));
    }
}

} // namespace brascot
