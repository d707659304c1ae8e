/*
 * Builds the cycle editor's widgets and carries values between them and a CycleEditModel, which
 * holds the rules. The constructor creates all controls and ends by filling them from the model.
 * After that a handled change makes one round: ReadFields copies the widgets into the model, the
 * model's handler runs, and ShowFields writes the result back. Reading must come first, or
 * ShowFields would overwrite what the user has typed. OK takes the same reading step before the
 * model is asked to finish.
 */
#include "brascot/ui/cycle_param_editor_dlg.h"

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

// The model is built before any widget, because the captions and the visibility of the groups are
// asked from it below.
CCycleParamEditorDlg::CCycleParamEditorDlg(orbisk::ProtocolSet& set, const CycleEditModel::Machine& machine,
                                           orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Model(set, machine, ui), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Set Parameter Editor"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name "), this));
    m_Name = new QLineEdit(this);
    nameRow->addWidget(m_Name);
    layout->addLayout(nameRow);

    auto* axes = new QHBoxLayout;
    for (int axis = 0; axis < 2; ++axis)
        axes->addWidget(BuildAxis(axis));
    layout->addLayout(axes);
    m_Timing = BuildSetEditorTiming(this);
    layout->addWidget(m_Timing.widget);

    m_SendGroup = new QGroupBox(QStringLiteral("Send To COM Port"), this);
    auto* send = new QHBoxLayout(m_SendGroup);
    m_Send = new QCheckBox(QStringLiteral("Send (each cycle at beginning of Stretch Phase)"), m_SendGroup);
    m_SendText = new QLineEdit(m_SendGroup);
    send->addWidget(m_Send);
    send->addWidget(m_SendText);
    // The group is only hidden; its fields are still filled and read along with the others.
    m_SendGroup->setVisible(m_Model.SendGroupVisible());
    layout->addWidget(m_SendGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_SameAsX = buttons->addButton(QStringLiteral("Same As X"), QDialogButtonBox::ActionRole);
    // Custom load functions cannot be run: the button stays disabled.
    m_CustomLoad =
        buttons->addButton(QStringLiteral("Edit Custom Load Function"), QDialogButtonBox::ActionRole);
    m_CustomLoad->setEnabled(false);
    connect(m_SameAsX, &QPushButton::clicked, this, [this] { Handle(&CycleEditModel::OnSameAsX); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CCycleParamEditorDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCycleParamEditorDlg::reject);
    layout->addWidget(buttons);
    // Uses clicked, which setChecked does not emit, so setting a box from code cannot start the
    // handler again.
    connect(m_Timing.doNotStretch, &QCheckBox::clicked, this,
            [this] { Handle(&CycleEditModel::OnDoNotStretch); });
    connect(m_Timing.doNotRecover, &QCheckBox::clicked, this,
            [this] { Handle(&CycleEditModel::OnDoNotRecover); });

    // With one axis the Y group is hidden but still built, because ShowFields and ReadFields go
    // through both axes and use its controls.
    if (m_Model.Uniaxial()) {
        m_SameAsX->setVisible(false);
        m_Axes[1].group->setVisible(false);
    }
    m_Axes[0].group->setTitle(QString::fromStdString(m_Model.XCaption()));
    m_Axes[0].preloadLabel->setText(QString::fromStdString(m_Model.XPreloadLabel()));
    ShowFields();
}

QGroupBox* CCycleParamEditorDlg::BuildAxis(int axis)
{
    // A reference into m_Axes, so the controls made here are the ones that ShowFields and
    // ReadFields later use.
    AxisControls& c = m_Axes[static_cast<size_t>(axis)];
    c.group = new QGroupBox(axis == 0 ? QStringLiteral("X Axis") : QStringLiteral("Y Axis"), this);
    auto* grid = new QGridLayout(c.group);
    // These shared rows come first: they supply c.mode, which is connected below, and they lie
    // above the preload group in grid row 3.
    AddSetEditorAxisRows(*grid, c.group, c);
    c.preloadGroup = new QGroupBox(QStringLiteral("Preload"), c.group);
    auto* preload = new QGridLayout(c.preloadGroup);
    c.preloadType = new QButtonGroup(c.preloadGroup);
    const char* types[] = {"Not Applied", "Applied on 1st Repetition Only", "ReApply On Every Repetition"};
    for (int type = 0; type < 3; ++type) {
        auto* button = new QRadioButton(QString::fromLatin1(types[type]), c.preloadGroup);
        // The index becomes the button's id, so the order of the texts must match the values of
        // preloadType: 0, 1 and 2.
        c.preloadType->addButton(button, type);
        preload->addWidget(button, type, 0, 1, 2);
    }
    c.preloadLabel = new QLabel(QStringLiteral("Preload Magnitude (mN)"), c.preloadGroup);
    preload->addWidget(c.preloadLabel, 3, 0);
    c.preload = SetEditorNumberEdit(c.preloadGroup);
    preload->addWidget(c.preload, 3, 1);
    grid->addWidget(c.preloadGroup, 3, 0, 1, 3);
    // activated is emitted for a user's choice and not for setCurrentIndex, so refilling the list
    // does not come back here. The round is written out because OnModeChanged needs the axis,
    // which Handle cannot pass. If a field does not read, the widgets stay as the user left them.
    connect(c.mode, &QComboBox::activated, this, [this, axis] {
        if (!ReadFields())
            return;
        m_Model.OnModeChanged(axis);
        ShowFields();
    });
    return c.group;
}

// Writes the whole model into the widgets, replacing their contents, so unread input must have
// been taken by ReadFields before.
void CCycleParamEditorDlg::ShowFields()
{
    CycleEditModel& model = m_Model;
    m_Name->setText(QString::fromStdString(model.m_Name));
    for (size_t axis = 0; axis < 2; ++axis) {
        const CycleEditAxis& fields = model.m_Axes[axis];
        AxisControls& c = m_Axes[axis];
        ShowSetEditorList(*c.mode, fields.modes, fields.mode);
        c.mode->setEnabled(!fields.modeKept);
        ShowSetEditorList(*c.function, fields.functions, fields.function);
        ShowSetEditorList(*c.units, fields.units, fields.unit);
        c.magnitudeLabel->setText(QString::fromStdString(fields.magnitudeLabel));
        ShowSetEditorNumber(*c.magnitude, fields.magnitude);
        // There is no button for an id outside 0 to 2; the choice then stays as it was.
        if (QAbstractButton* type = c.preloadType->button(fields.preloadType))
            type->setChecked(true);
        ShowSetEditorNumber(*c.preload, fields.preload);
    }
    ShowSetEditorTiming(m_Timing, model);
    m_Send->setChecked(model.m_SendCom);
    m_SendText->setText(QString::fromStdString(model.m_SendComText));
}

// Reads X, then Y, then the timing, and stops at the first failure, so a bad Y field can leave X
// already taken over while the name and the send fields are not. Callers must not go on after
// false.
bool CCycleParamEditorDlg::ReadFields()
{
    CycleEditModel& model = m_Model;
    for (size_t axis = 0; axis < 2; ++axis)
        if (!ReadSetEditorAxis(m_Axes[axis], model.m_Axes[axis], m_Ui))
            return false;
    if (!ReadSetEditorTiming(m_Timing, model, m_Ui))
        return false;
    model.m_Name = m_Name->text().toStdString();
    model.m_SendCom = m_Send->isChecked();
    model.m_SendComText = m_SendText->text().toStdString();
    return true;
}

// Runs one round for a handler without arguments. After a failed read neither the handler nor the
// refill happens, so the faulty text stays for correction.
void CCycleParamEditorDlg::Handle(void (CycleEditModel::*handler)())
{
    if (!ReadFields())
        return;
    (m_Model.*handler)();
    ShowFields();
}

// The dialog closes only if the fields read and the model agrees; the model is not asked when
// reading fails.
void CCycleParamEditorDlg::accept()
{
    if (ReadFields() && m_Model.Ok())
        QDialog::accept();
}

} // namespace brascot
