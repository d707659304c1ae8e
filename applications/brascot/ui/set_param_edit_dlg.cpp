/*
 * Lets the user edit one protocol set in a modal dialog whose state lives in a model, not in the
 * widgets. The constructor builds the controls and shows the model in them; after that, each
 * handled action reads the widgets into the model, lets the model react and shows it again. OK
 * reads once more and closes only if the model agrees. The launcher at the end registers with the
 * application and picks the dialog that suits the kind of set requested.
 */
#include "brascot/ui/set_param_edit_dlg.h"

#include "brascot/core/brascot_app.h"
#include "brascot/ui/cycle_param_editor_dlg.h"
#include "brascot/ui/set_editor_fields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brascot {

CSetParamEditDlg::CSetParamEditDlg(int axisCount, orbisk::ProtocolSet& set,
                                   const SetEditModel::Machine& machine, orbisk::UiService& ui,
                                   QWidget* parent)
    : QDialog(parent), m_Model(std::make_unique<SetEditModel>(axisCount, set, machine, ui)), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Set Parameter Editor"));
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name "), this));
    m_Name = new QLineEdit(this);
    nameRow->addWidget(m_Name);
    nameRow->addWidget(new QLabel(QStringLiteral("(e.g. Precon1, HoldA)"), this));
    layout->addLayout(nameRow);

    auto* axes = new QHBoxLayout;
    // The array of axis controls has three entries, so the axis count may not exceed 3.
    for (int axis = 0; axis < m_Model->AxisCount(); ++axis)
        axes->addWidget(BuildAxis(axis));
    layout->addLayout(axes);
    m_Timing = BuildSetEditorTiming(this);
    layout->addWidget(m_Timing.widget);

    // Without a send group the pointers stay null, and ShowFields and ReadFields test m_Send
    // before touching either send control. A group that exists but is hidden is still shown to and
    // read from as usual.
    if (m_Model->HasSendGroup()) {
        m_SendGroup = new QGroupBox(QStringLiteral("Send To COM Port"), this);
        auto* send = new QHBoxLayout(m_SendGroup);
        m_Send =
            new QCheckBox(QStringLiteral("Send (each cycle at beginning of Stretch Phase)"), m_SendGroup);
        m_SendText = new QLineEdit(m_SendGroup);
        send->addWidget(m_Send);
        send->addWidget(m_SendText);
        m_SendGroup->setVisible(m_Model->SendGroupVisible());
        layout->addWidget(m_SendGroup);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the editor for two axes has this button; for the others SameAsX() returns null. Its
    // action role keeps the dialog open after a click.
    if (m_Model->AxisCount() == 2) {
        m_SameAsX = buttons->addButton(QStringLiteral("Same As X"), QDialogButtonBox::ActionRole);
        m_SameAsX->setVisible(m_Model->SameAsXVisible());
        connect(m_SameAsX, &QPushButton::clicked, this, [this] { Handle(&SetEditModel::OnSameAsX); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetParamEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetParamEditDlg::reject);
    layout->addWidget(buttons);

    // Connected to clicked and not toggled, because ShowFields sets these boxes itself and would
    // otherwise start the handler again.
    connect(m_Timing.doNotStretch, &QCheckBox::clicked, this, [this] { Handle(&SetEditModel::OnDoNotStretch); });
    connect(m_Timing.doNotRecover, &QCheckBox::clicked, this, [this] { Handle(&SetEditModel::OnDoNotRecover); });
    // Comes last, since it writes to the controls of every axis and of the timing block, which
    // must all exist by now.
    ShowFields();
}

// Fills the axis's entry in m_Axes and returns its group for the caller to lay out. Titles, list
// entries and label texts are left to ShowFields.
QGroupBox* CSetParamEditDlg::BuildAxis(int axis)
{
    AxisControls& controls = m_Axes[static_cast<size_t>(axis)];
    controls.group = new QGroupBox(this);
    auto* grid = new QGridLayout(controls.group);
    AddSetEditorAxisRows(*grid, controls.group, controls);
    controls.preloadType = new QButtonGroup(controls.group);
    const char* types[] = {"Not Applied", "Applied on 1st Repetition Only", "ReApply On Every Repetition"};
    for (int type = 0; type < 3; ++type) {
        auto* button = new QRadioButton(QString::fromLatin1(types[type]), controls.group);
        // The button's id is its position, so checkedId can be stored directly as the model's
        // preload type. The shared rows use 0 to 2, which puts types 0, 1 and 2 in rows 3, 4 and 5
        // and the preload value in row 6.
        controls.preloadType->addButton(button, type);
        grid->addWidget(button, 3 + type, 0, 1, 3);
    }
    controls.preloadLabel = new QLabel(controls.group);
    grid->addWidget(controls.preloadLabel, 6, 0);
    controls.preload = SetEditorNumberEdit(controls.group);
    grid->addWidget(controls.preload, 6, 1);
    // The activated signal comes from a choice by the user, not from setting the index in code, so
    // refilling the list does not lead back here.
    connect(controls.mode, &QComboBox::activated, this, [this, axis] {
        if (!ReadFields())
            return;
        // The model must hold the newly chosen mode and the other edits before it reacts, as
        // ShowFields then overwrites the widgets with the model's values.
        m_Model->OnModeChanged(axis);
        ShowFields();
    });
    return controls.group;
}

void CSetParamEditDlg::ShowFields()
{
    SetEditModel& model = *m_Model;
    m_Name->setText(QString::fromStdString(model.m_Name));
    for (int axis = 0; axis < model.AxisCount(); ++axis) {
        const SetEditAxis& fields = model.m_Axes[static_cast<size_t>(axis)];
        AxisControls& controls = m_Axes[static_cast<size_t>(axis)];
        controls.group->setTitle(QString::fromStdString(fields.caption));
        ShowSetEditorList(*controls.mode, fields.modes, fields.mode);
        ShowSetEditorList(*controls.function, fields.functions, fields.function);
        ShowSetEditorList(*controls.units, fields.units, fields.unit);
        controls.magnitudeLabel->setText(QString::fromLatin1(SetEditModel::kMagnitudeLabel));
        ShowSetEditorNumber(*controls.magnitude, fields.magnitude);
        // An id without a button yields null, and the checked button then stays as it was.
        if (QAbstractButton* type = controls.preloadType->button(fields.preloadType))
            type->setChecked(true);
        controls.preloadLabel->setText(QString::fromStdString(fields.preloadLabel));
        ShowSetEditorNumber(*controls.preload, fields.preload);
        // Sets every widget in the group first; the preload controls are narrowed down afterwards,
        // so the order matters. With the axis enabled but its preload not, the lists and the
        // magnitude stay editable while the three radio buttons, the preload label and its edit
        // are greyed out.
        for (QWidget* widget : controls.group->findChildren<QWidget*>())
            widget->setEnabled(fields.enabled);
        const bool preload = fields.enabled && fields.preloadEnabled;
        for (QAbstractButton* button : controls.preloadType->buttons())
            button->setEnabled(preload);
        controls.preloadLabel->setEnabled(preload);
        controls.preload->setEnabled(preload);
    }
    ShowSetEditorTiming(m_Timing, model);
    if (m_Send != nullptr) {
        m_Send->setChecked(model.m_SendCom);
        m_SendText->setText(QString::fromStdString(model.m_SendComText));
    }
}

// Copies the widgets into the model and returns false at the first number that does not read. Axes
// ahead of the failing one are then already in the model, while the name and the send fields are
// untouched, as they come after all the numbers.
bool CSetParamEditDlg::ReadFields()
{
    SetEditModel& model = *m_Model;
    for (size_t axis = 0; axis < static_cast<size_t>(model.AxisCount()); ++axis)
        if (!ReadSetEditorAxis(m_Axes[axis], model.m_Axes[axis], m_Ui))
            return false;
    if (!ReadSetEditorTiming(m_Timing, model, m_Ui))
        return false;
    model.m_Name = m_Name->text().toStdString();
    if (m_Send != nullptr) {
        model.m_SendCom = m_Send->isChecked();
        model.m_SendComText = m_SendText->text().toStdString();
    }
    return true;
}

void CSetParamEditDlg::Handle(void (SetEditModel::*handler)())
{
    // Returning without a refresh leaves the typed text in place for the user to correct.
    if (!ReadFields())
        return;
    (m_Model.get()->*handler)();
    ShowFields();
}

void CSetParamEditDlg::accept()
{
    // The model's Ok runs only on fields that have just been read in full; if either step fails,
    // the dialog stays open with its contents.
    if (ReadFields() && m_Model->Ok())
        QDialog::accept();
}

QtSetEditors::QtSetEditors(CBrascotApp& app, QWidget* frame) : QObject(frame), m_App(app), m_Frame(frame)
{
    // The application keeps a plain pointer, which the destructor takes back. The frame is the
    // parent and destroys this object with itself, and the application must still exist at that
    // point.
    m_App.m_SetEditorLauncher = this;
}

QtSetEditors::~QtSetEditors()
{
    if (m_App.m_SetEditorLauncher == this)
        m_App.m_SetEditorLauncher = nullptr;
}

// Holds for any kind, as Edit has a dialog for each: kinds it does not name go to the editor for
// one axis.
bool QtSetEditors::CanEdit(SetEditorKind) const
{
    return true;
}

bool QtSetEditors::Edit(const SetEditorRequest& request)
{
    // Both pointers are checked before the request is used, since the set is dereferenced for
    // whichever dialog is chosen.
    if (request.set == nullptr || request.controller == nullptr)
        return false;
    // Handled ahead of the switch because this editor takes its machine description from
    // CycleEditModel and not from SetEditModel.
    if (request.kind == SetEditorKind::Cycle)
        return CCycleParamEditorDlg(*request.set, CycleEditModel::MachineOf(request), m_App.Ui(), m_Frame)
                   .exec() == QDialog::Accepted;
    const SetEditModel::Machine machine = SetEditModel::MachineOf(request);
    orbisk::UiService& ui = m_App.Ui();
    switch (request.kind) {
    case SetEditorKind::ThreeAxis:
        // The dialog is a temporary that lives until the end of the full expression, so it
        // outlasts exec. Cancelling gives false, which tells the caller that nothing was accepted.
        return CSetParamEdit3Axis(*request.set, machine, ui, m_Frame).exec() == QDialog::Accepted;
    case SetEditorKind::TwoAxis:
        return CSetParamEdit2Axis(*request.set, machine, ui, m_Frame).exec() == QDialog::Accepted;
    default:
        return CSetParamEdit1Axis(*request.set, machine, ui, m_Frame).exec() == QDialog::Accepted;
    }
}

} // namespace brascot
