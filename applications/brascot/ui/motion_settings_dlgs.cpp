/*
 * Runs three settings dialogs that fill their widgets from a model held by reference and write the
 * edits back to it. The motion control dialog stays open: its Apply button reads the fields into
 * the model and starts a write, and while the model is busy the dialog is locked and refuses to
 * close until a completion callback unlocks it. The other two store their widgets in accept() and
 * then close. Which controls can be edited is worked out from model or checkbox state after a
 * change, not stored separately.
 */
#include "brascot/ui/motion_settings_dlgs.h"

#include "brascot/core/advanced_settings_model.h"
#include "brascot/core/motion_control_model.h"
#include "controls/number_field.h"
#include "controls/scrolled_page.h"
#include "platform/ui_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brascot {
namespace {

void ShowNumber(QLineEdit* field, double value)
{
    field->setText(controls::NumberFieldText(value));
}

void ShowInt(QLineEdit* field, int value)
{
    field->setText(QString::number(value));
}

// An unsigned field of the older dialog: a whole number of 0 or more.
bool ReadCount(QLineEdit& field, int32_t& value, orbisk::UiService& ui)
{
    // Parsed into a local, so the caller's value keeps its old contents when the text is refused.
    int32_t read = 0;
    if (!controls::ReadNumberField(field, read, ui))
        return false;
    // Zero passes: 0 is stored, while -1 brings up the message and is selected for retyping.
    if (read < 0) {
        ui.MessageBox("Please enter a positive integer.", "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        field.setFocus();
        field.selectAll();
        return false;
    }
    value = read;
    return true;
}

// Shared by the closing notes of all three dialogs and converted with fromLatin1, so the text must
// stay within Latin-1.
const char* const kTemplateNote = "Select Save As Template from the File Menu.";

// The closing lines of the settings forms: how to keep the settings, then OK and Cancel.
void AddTemplateNoteAndButtons(QDialog& dialog, QBoxLayout& layout)
{
    layout.addWidget(new QLabel(QStringLiteral("Note:   To Save these settings to a Template\n") +
                                    QString::fromLatin1(kTemplateNote),
                                &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // accept() is virtual, so OK reaches the override of the dialog passed in, which stores the
    // fields before it closes. Cancel closes without reading the widgets.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
}

} // namespace

// ---------------------------------------------------------------- second generation

MotionControlSettingsDlg::MotionControlSettingsDlg(MotionControlModel& model, orbisk::UiService& ui,
                                                   QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Motion Control Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* axes = new QHBoxLayout;
    // Three groups are built whatever the axis count is, so the loops over all three axes never
    // meet a null control pointer.
    for (int axis = 0; axis < 3; ++axis)
        axes->addWidget(BuildAxis(axis));
    layout->addLayout(axes);

    m_AdvancedGroup = new QGroupBox(this);
    auto* advanced = new QVBoxLayout(m_AdvancedGroup);
    // The check box is a child of the dialog and not of the group it governs. ApplyRules disables
    // that group, and a child would be disabled with it and could not be ticked again.
    m_EditAdvanced = new QCheckBox(QStringLiteral("Edit Advanced Settings"), this);
    m_Reset = new QPushButton(QStringLiteral("Reset to Hardware Defaults"), m_AdvancedGroup);
    advanced->addWidget(m_Reset);
    advanced->addWidget(
        new QLabel(QStringLiteral("Notes:  Improperly tuned PID settings may result in unstable behavior."),
                   m_AdvancedGroup));
    layout->addWidget(m_EditAdvanced);
    layout->addWidget(m_AdvancedGroup);
    layout->addWidget(
        new QLabel(QStringLiteral("Note:   To Save Velocity and Acceleration settings to a Template\n") +
                       QString::fromLatin1(kTemplateNote),
                   this));

    auto* buttons = new QDialogButtonBox(this);
    // A button with ApplyRole does not close the dialog, so its click is handled below. Done has
    // the reject role: it closes without reading the fields, and text that was not applied is
    // dropped.
    m_Apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_EditAdvanced, &QCheckBox::toggled, this, [this](bool on) {
        m_Model.m_Advanced = on;
        ApplyRules();
    });
    connect(m_Apply, &QPushButton::clicked, this, [this] {
        if (!ReadFields())
            return;
        // The busy state is tested after Apply returns. If the model has already finished and run
        // the callback, IsBusy() is false and the dialog is not locked again with no callback left
        // to unlock it.
        if (m_Model.Apply([this] { SetBusy(false); }) && m_Model.IsBusy())
            SetBusy(true);
    });
    // When the reset completes, the fields still hold the old text, so the callback shows the
    // model's values for the axes in use before it unlocks the dialog.
    connect(m_Reset, &QPushButton::clicked, this, [this] {
        m_Model.ResetToDefaults([this] {
            for (int axis = 0; axis < m_Model.AxisCount(); ++axis)
                ShowAxis(axis);
            SetBusy(false);
        });
        // Asks the model instead of passing true, so a reset that is already over, or that never
        // started, leaves the dialog usable.
        SetBusy(m_Model.IsBusy());
    });

    // An axis beyond AxisCount() is hidden but still filled, because ReadFields parses the fields
    // of all three. With a count of 1, axes 1 and 2 are invisible and their text is read back on
    // Apply.
    for (int axis = 0; axis < 3; ++axis) {
        m_Axes[static_cast<size_t>(axis)].group->setVisible(axis < m_Model.AxisCount());
        ShowAxis(axis);
    }
    ApplyRules();
}

// Creates the controls of one axis and keeps their pointers in m_Axes[axis]; the caller places the
// returned group. The widgets are children of the group, so hiding or deleting it takes them
// along.
QGroupBox* MotionControlSettingsDlg::BuildAxis(int axis)
{
    AxisControls& c = m_Axes[static_cast<size_t>(axis)];
    const MotionControlAxis& fields = m_Model.m_Axes[static_cast<size_t>(axis)];
    c.group = new QGroupBox(QString::fromStdString(fields.caption), this);
    auto* form = new QFormLayout(c.group);
    c.velocity = new QLineEdit(c.group);
    c.acceleration = new QLineEdit(c.group);
    form->addRow(QStringLiteral("Max. Velocity (1-10)"), c.velocity);
    form->addRow(QStringLiteral("Acceleration (1-10)"), c.acceleration);
    c.source = new QComboBox(c.group);
    for (const std::string& source : fields.sources)
        c.source->addItem(QString::fromStdString(source));
    form->addRow(QStringLiteral("Control Mode"), c.source);
    // The button ids are the model's algorithm values, 0 for Adaptive and 1 for PID. ShowAxis
    // finds the button by this id and the click handler stores the id unchanged, so the two must
    // stay in step.
    c.algorithm = new QButtonGroup(c.group);
    c.adaptive = new QRadioButton(QStringLiteral("Adaptive"), c.group);
    c.pid = new QRadioButton(QStringLiteral("PID"), c.group);
    c.algorithm->addButton(c.adaptive, 0);
    c.algorithm->addButton(c.pid, 1);
    auto* radios = new QHBoxLayout;
    radios->addWidget(c.adaptive);
    radios->addWidget(c.pid);
    form->addRow(QStringLiteral("Algorithm"), radios);
    // Each entry holds the address of a pointer in the axis's controls, so the loop can both
    // create the edit and store it there.
    const std::pair<QLineEdit**, const char*> gains[] = {
        {&c.k0, "K0"}, {&c.kp, "Kp"}, {&c.ki, "Ki"}, {&c.kd, "Kd"}};
    for (const auto& [edit, caption] : gains) {
        *edit = new QLineEdit(c.group);
        form->addRow(QString::fromLatin1(caption), *edit);
    }
    // activated and idClicked fire on user action only, so ShowAxis can set the combo box and
    // radio buttons without these handlers writing back to the model. The new index is stored
    // before ShowSource runs, and ShowAxis then replaces the axis's field text with the model's
    // values, including text not yet applied.
    connect(c.source, &QComboBox::activated, this, [this, axis](int index) {
        m_Model.m_Axes[static_cast<size_t>(axis)].source = index;
        m_Model.ShowSource(axis);
        ShowAxis(axis);
        ApplyRules();
    });
    // A new algorithm affects which controls are enabled, not the values shown, so the fields are
    // not refilled and typed gains stay.
    connect(c.algorithm, &QButtonGroup::idClicked, this, [this, axis](int id) {
        m_Model.m_Axes[static_cast<size_t>(axis)].algorithm = id;
        ApplyRules();
    });
    return c.group;
}

void MotionControlSettingsDlg::ShowAxis(int axis)
{
    const MotionControlAxis& fields = m_Model.m_Axes[static_cast<size_t>(axis)];
    const AxisControls& c = m_Axes[static_cast<size_t>(axis)];
    ShowInt(c.velocity, fields.velocity);
    ShowInt(c.acceleration, fields.acceleration);
    // A negative source means that none is chosen; an index of -1 leaves the combo box blank.
    c.source->setCurrentIndex(fields.source);
    // A value other than 0 or 1 has no button, and the radio buttons then stay as they were.
    if (QAbstractButton* button = c.algorithm->button(fields.algorithm))
        button->setChecked(true);
    ShowNumber(c.k0, fields.k0);
    ShowNumber(c.kp, fields.kp);
    ShowNumber(c.ki, fields.ki);
    ShowNumber(c.kd, fields.kd);
}

// Sets each enabled state afresh from the model, so it can be called after any change without
// knowing the previous state. Velocity and acceleration are not touched and can be edited without
// the advanced settings.
void MotionControlSettingsDlg::ApplyRules()
{
    // Being busy counts as not advanced, which locks the controls below during a write while the
    // user's choice stays in m_Advanced.
    const bool advanced = m_Model.m_Advanced && !m_Model.IsBusy();
    for (int axis = 0; axis < m_Model.AxisCount(); ++axis) {
        const AxisControls& c = m_Axes[static_cast<size_t>(axis)];
        const bool source = m_Model.m_Axes[static_cast<size_t>(axis)].source >= 0;
        c.source->setEnabled(advanced && source);
        // Adaptive has its own test in the model and does not look at source here. With advanced
        // on and a source of -1, the combo box, PID and the four gains are disabled, while
        // Adaptive follows AdaptiveEnabled(axis).
        c.adaptive->setEnabled(advanced && m_Model.AdaptiveEnabled(axis));
        c.pid->setEnabled(advanced && source);
        c.k0->setEnabled(advanced && source && m_Model.K0Enabled(axis));
        for (QLineEdit* gain : {c.kp, c.ki, c.kd})
            gain->setEnabled(advanced && source && m_Model.GainsEnabled(axis));
    }
    m_AdvancedGroup->setEnabled(advanced);
}

// Copies the text of all three axes into the model and stops at the first field that cannot be
// read. Gains are parsed straight into the model, so those read before the failure are already
// stored; velocity and acceleration follow only once all six fields of their axis are read.
bool MotionControlSettingsDlg::ReadFields()
{
    for (size_t axis = 0; axis < 3; ++axis) {
        MotionControlAxis& fields = m_Model.m_Axes[axis];
        const AxisControls& c = m_Axes[axis];
        int32_t velocity = 0;
        int32_t acceleration = 0;
        if (!controls::ReadNumberField(*c.velocity, velocity, m_Ui) ||
            !controls::ReadNumberField(*c.acceleration, acceleration, m_Ui) ||
            !controls::ReadNumberField(*c.k0, fields.k0, m_Ui) ||
            !controls::ReadNumberField(*c.kp, fields.kp, m_Ui) ||
            !controls::ReadNumberField(*c.ki, fields.ki, m_Ui) ||
            !controls::ReadNumberField(*c.kd, fields.kd, m_Ui))
            return false;
        fields.velocity = velocity;
        fields.acceleration = acceleration;
    }
    return true;
}

// ApplyRules asks the model, not the argument, so the model must have left its busy state before
// it runs a completion callback; otherwise the advanced controls would stay disabled. The reset
// button needs no line here because its group is disabled by ApplyRules.
void MotionControlSettingsDlg::SetBusy(bool busy)
{
    m_Apply->setEnabled(!busy);
    m_EditAdvanced->setEnabled(!busy);
    ApplyRules();
}

// The Done button, the Escape key and the window's close box all arrive here through reject(), so
// this one test covers them.
void MotionControlSettingsDlg::done(int result)
{
    // The controller is being written: its answer comes first.
    if (!m_Model.IsBusy())
        QDialog::done(result);
}

// ---------------------------------------------------------------- older controllers

CAdvancedSettingsDlg::CAdvancedSettingsDlg(AdvancedSettingsGen1Model& model, orbisk::UiService& ui,
                                           QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Motion Control Settings"));
    // On a screen lower than its groups the dialog scrolls.
    auto* layout = new QVBoxLayout(controls::MakeScrolledPage(*this));

    auto* averaging = new QGroupBox(QStringLiteral("Data Averaging"), this);
    auto* averagingForm = new QFormLayout(averaging);
    m_AveragingPoints = new QLineEdit(averaging);
    m_Averaging = new QCheckBox(QStringLiteral("Apply Averaging to Force Data"), averaging);
    averagingForm->addRow(QStringLiteral("Number of data points (central moving average)"),
                          m_AveragingPoints);
    averagingForm->addRow(m_Averaging);
    layout->addWidget(averaging);

    auto* strain = new QGroupBox(QStringLiteral("True Strain Rates"), this);
    auto* strainForm = new QFormLayout(strain);
    m_Segments = new QLineEdit(strain);
    strainForm->addRow(QStringLiteral("Number of Linear Segments Approximating a True Strain Rate"),
                       m_Segments);
    layout->addWidget(strain);

    auto* force = new QGroupBox(QStringLiteral("Force Control Settings"), this);
    auto* forceForm = new QFormLayout(force);
    m_Kx = new QLineEdit(force);
    m_Ky = new QLineEdit(force);
    m_Tolerance = new QLineEdit(force);
    m_SettlingFrames = new QLineEdit(force);
    m_ToleranceCaption = new QLabel(QString::fromStdString(m_Model.ToleranceCaption()), force);
    forceForm->addRow(QStringLiteral("Kx"), m_Kx);
    forceForm->addRow(QStringLiteral("Ky"), m_Ky);
    forceForm->addRow(m_ToleranceCaption, m_Tolerance);
    forceForm->addRow(QStringLiteral("Settling Frames"), m_SettlingFrames);
    // Ky is hidden together with its label but not removed: it is still filled below and read in
    // accept(), so its stored value makes the round trip.
    if (m_Model.OneAxis())
        forceForm->setRowVisible(m_Ky, false);
    layout->addWidget(force);

    auto* motion = new QGroupBox(QStringLiteral("Force and Displacement Control"), this);
    auto* motionForm = new QFormLayout(motion);
    m_Velocity = new QLineEdit(motion);
    m_Acceleration = new QLineEdit(motion);
    motionForm->addRow(QStringLiteral("Max. Velocity (1-10)"), m_Velocity);
    motionForm->addRow(QStringLiteral("Acceleration (1-10)"), m_Acceleration);
    layout->addWidget(motion);

    auto* warning = new QGroupBox(QStringLiteral("Warning:"), this);
    auto* warningLayout = new QVBoxLayout(warning);
    warningLayout->addWidget(new QLabel(QStringLiteral("Incorrect Force Control Settings"), warning));
    warningLayout->addWidget(new QLabel(QStringLiteral("May Result in Unstable Behavior."), warning));
    layout->addWidget(warning);
    AddTemplateNoteAndButtons(*this, *layout);

    ShowInt(m_AveragingPoints, m_Model.m_AveragingPoints);
    m_Averaging->setChecked(m_Model.m_Averaging);
    ShowInt(m_Segments, m_Model.m_TrueStrainSegments);
    ShowInt(m_Kx, m_Model.m_Kx);
    ShowInt(m_Ky, m_Model.m_Ky);
    ShowNumber(m_Tolerance, m_Model.m_Tolerance);
    ShowInt(m_SettlingFrames, m_Model.m_SettlingFrames);
    ShowInt(m_Velocity, m_Model.m_Velocity);
    ShowInt(m_Acceleration, m_Model.m_Acceleration);
}

// Closes only when all eight fields can be read and the model accepts them together; otherwise the
// dialog stays open for correction.
void CAdvancedSettingsDlg::accept()
{
    AdvancedSettingsGen1Model& m = m_Model;
    // The chain stops at the first refused field, and the fields before it are already in the
    // model. Tolerance is a floating-point value and bypasses ReadCount, so the test for negative
    // numbers does not apply to it.
    if (!ReadCount(*m_AveragingPoints, m.m_AveragingPoints, m_Ui) ||
        !ReadCount(*m_Segments, m.m_TrueStrainSegments, m_Ui) || !ReadCount(*m_Kx, m.m_Kx, m_Ui) ||
        !ReadCount(*m_Ky, m.m_Ky, m_Ui) || !controls::ReadNumberField(*m_Tolerance, m.m_Tolerance, m_Ui) ||
        !ReadCount(*m_SettlingFrames, m.m_SettlingFrames, m_Ui) ||
        !ReadCount(*m_Velocity, m.m_Velocity, m_Ui) || !ReadCount(*m_Acceleration, m.m_Acceleration, m_Ui))
        return;
    m.m_Averaging = m_Averaging->isChecked();
    std::string errors;
    // The model checks its own members, so this must come after the reads and the check box. On
    // refusal it supplies the text to show.
    if (!m.Accept(errors)) {
        m_Ui.MessageBox(errors, "", orbisk::MB_OK);
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- advanced settings

AdvancedSettings2Dlg::AdvancedSettings2Dlg(AdvancedSettingsModel& model, orbisk::UiService& ui,
                                           QWidget* parent)
    : QDialog(parent), m_Model(model)
{
    setWindowTitle(QStringLiteral("Advanced Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* warnings = new QGroupBox(QStringLiteral("Show Warnings"), this);
    auto* warningsLayout = new QVBoxLayout(warnings);
    m_ResetWarning = new QCheckBox(QStringLiteral("Before Reset Actuators"), warnings);
    m_ZeroWarning = new QCheckBox(QStringLiteral("Before Zero Load Cells"), warnings);
    warningsLayout->addWidget(m_ResetWarning);
    warningsLayout->addWidget(m_ZeroWarning);
    layout->addWidget(warnings);
    m_DimensionWarning = new QCheckBox(QStringLiteral("Prompt for Valid Specimen Dimensions"), this);
    layout->addWidget(m_DimensionWarning);

    auto* compensation = new QGroupBox(QStringLiteral("System Stiffness Compensation  "), this);
    auto* grid = new QGridLayout(compensation);
    m_Enable = new QCheckBox(QStringLiteral("Enable   "), compensation);
    // The two radio buttons exclude each other because they share a parent, so no button group is
    // needed.
    m_Always = new QRadioButton(QStringLiteral("Always"), compensation);
    m_Auto = new QRadioButton(QStringLiteral("Auto  "), compensation);
    m_Note = new QLabel(QStringLiteral("Requires a Calibration  (see Tools -> Advanced)  "), compensation);
    m_Help = new QPushButton(QStringLiteral("?"), compensation);
    grid->addWidget(m_Enable, 0, 0);
    grid->addWidget(m_Always, 0, 1);
    grid->addWidget(m_Auto, 0, 2);
    grid->addWidget(m_Help, 0, 3);
    grid->addWidget(m_Note, 1, 0, 1, 4);
    layout->addWidget(compensation);
    AddTemplateNoteAndButtons(*this, *layout);

    // The calibration note and the two radio buttons replace each other. Hidden buttons keep their
    // checked state, so accept() can still read the mode from them.
    m_Note->setVisible(!m_Model.ModeChoice());
    m_Always->setVisible(m_Model.ModeChoice());
    m_Auto->setVisible(m_Model.ModeChoice());
    m_ResetWarning->setChecked(m_Model.m_ResetWarning);
    m_ZeroWarning->setChecked(m_Model.m_ZeroWarning);
    m_DimensionWarning->setChecked(m_Model.m_DimensionWarning);
    m_Enable->setChecked(m_Model.m_CompensationEnabled);
    (m_Model.m_CompensationMode == 0 ? m_Always : m_Auto)->setChecked(true);
    // Called once by hand because the check box was set before toggled was connected, so that
    // change did not trigger it.
    const auto applyRule = [this] {
        m_Always->setEnabled(m_Enable->isChecked());
        m_Auto->setEnabled(m_Enable->isChecked());
    };
    applyRule();
    connect(m_Enable, &QCheckBox::toggled, this, applyRule);
    // The handler refers to the service itself, not to the constructor's parameter, so the service
    // must outlive the dialog.
    connect(m_Help, &QPushButton::clicked, this, [&ui] {
        ui.MessageBox(AdvancedSettingsModel::kHelpText, "", orbisk::MB_OK | orbisk::MB_ICONINFORMATION);
    });
}

// Check boxes and radio buttons hold no text that could fail to parse, so there is no early
// return. The model's Accept comes after the five writes so that it sees the new values.
void AdvancedSettings2Dlg::accept()
{
    m_Model.m_ResetWarning = m_ResetWarning->isChecked();
    m_Model.m_ZeroWarning = m_ZeroWarning->isChecked();
    m_Model.m_DimensionWarning = m_DimensionWarning->isChecked();
    m_Model.m_CompensationEnabled = m_Enable->isChecked();
    // Mode 0 is Always and 1 is Auto. The constructor selects Auto for any nonzero mode, so a mode
    // of 2 would be stored back as 1.
    m_Model.m_CompensationMode = m_Always->isChecked() ? 0 : 1;
    m_Model.Accept();
    QDialog::accept();
}

} // namespace brascot
