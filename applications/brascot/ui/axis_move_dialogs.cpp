/*
 * Builds the two move dialogs on a shared base and ties them to a move model. The derived
 * constructors add one row per model row and then the status line and buttons. A click on Apply
 * reads the row's fields and hands the values to the model, which calls back into ShowState on a
 * change. ShowState alone decides which buttons are enabled, and it finishes a close that had to
 * wait for a running move.
 */
#include "brascot/ui/axis_move_dialogs.h"

#include "brascot/core/move_to_load_model.h"
#include "brascot/core/move_to_size_model.h"
#include "controls/number_field.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {

AxisMoveDlg::AxisMoveDlg(AxisMoveModel& model, orbisk::UiService& ui, const QString& title, QWidget* parent)
    : QDialog(parent), m_Layout(new QVBoxLayout(this)), m_Ui(ui), m_Model(model)
{
    setWindowTitle(title);
    m_Model.SetChanged([this] { ShowState(); });
}

AxisMoveDlg::~AxisMoveDlg()
{
    // The model is only referenced and can outlive the dialog, so the callback holding this
    // dialog's address is taken out before the dialog goes.
    m_Model.SetChanged(nullptr);
}

AxisMoveDlg::RowControls& AxisMoveDlg::AddRow(const QString& caption, const std::vector<std::string>& units,
                                              const std::string& presetUnit, bool enabled,
                                              std::function<void(int)> apply)
{
    // The index is taken before the row is stored, so the first row gets 0. It is the number
    // passed to `apply` and the one the accessors use.
    const int row = static_cast<int>(m_Rows.size());
    RowControls controls;
    auto* group = new QGroupBox(caption, this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Magnitude"), group), 0, 0);
    controls.magnitude = new QLineEdit(controls::NumberFieldText(0.0), group);
    grid->addWidget(controls.magnitude, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Units"), group), 0, 2);
    controls.units = new QComboBox(group);
    for (const std::string& unit : units)
        controls.units->addItem(QString::fromStdString(unit));
    // The combo is not editable, so a preset that is not among the units leaves the selection as
    // it was.
    controls.units->setCurrentText(QString::fromStdString(presetUnit));
    grid->addWidget(controls.units, 0, 3);
    controls.apply = new QPushButton(QStringLiteral("Apply"), group);
    grid->addWidget(controls.apply, 0, 4);
    connect(controls.apply, &QPushButton::clicked, this, [apply = std::move(apply), row] { apply(row); });
    // A row without units (its axis lacks the channel) is there but disabled.
    group->setEnabled(enabled);
    controls.group = group;
    // Kept apart from the group's own state because ShowState sets the Apply button after every
    // change and must not turn on a row that has no use.
    controls.enabled = enabled;
    m_Layout->addWidget(group);
    m_Rows.push_back(controls);
    // The reference points into the vector and holds only until the next AddRow, which may move
    // the rows. The widgets themselves stay where they are.
    return m_Rows.back();
}

void AxisMoveDlg::AddStatusAndButtons()
{
    m_Status = new QLineEdit(this);
    m_Status->setReadOnly(true);
    m_Status->setMinimumWidth(320);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_Status, 1);
    m_Stop = new QPushButton(QStringLiteral("Stop"), this);
    connect(m_Stop, &QPushButton::clicked, this, [this] { m_Model.Stop(); });
    statusRow->addWidget(m_Stop);
    m_Layout->addLayout(statusRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    m_Layout->addWidget(buttons);
    // ShowState writes to the status field and the Stop button, so its first call comes after both
    // exist.
    ShowState();
}

bool AxisMoveDlg::ReadMagnitude(int row, double& magnitude)
{
    return controls::ReadNumberField(*m_Rows[static_cast<size_t>(row)].magnitude, magnitude, m_Ui);
}

void AxisMoveDlg::ShowState()
{
    m_Status->setText(QString::fromStdString(m_Model.Status()));
    const bool busy = m_Model.IsBusy();
    for (const RowControls& row : m_Rows)
        row.apply->setEnabled(row.enabled && !busy);
    m_Stop->setEnabled(busy);
    // A stored close code is 0 or more, and -1 means no close is waiting. The base class's done is
    // called directly, so the model is not asked to close a second time.
    if (m_CloseResult >= 0 && !busy)
        QDialog::done(m_CloseResult);
}

// OK, Escape and the window's close button all end up here. When the model can close at once the
// dialog ends. Otherwise the result is kept, the window stays visible, and ShowState ends it with
// the same result once the model is no longer busy.
void AxisMoveDlg::done(int result)
{
    if (m_Model.Close()) {
        QDialog::done(result);
        return;
    }
    m_CloseResult = result;
}

MoveToLoadDlg::MoveToLoadDlg(MoveToLoadModel& model, orbisk::UiService& ui, QWidget* parent)
    : AxisMoveDlg(model, ui, QStringLiteral("Move to Specified Load"), parent), m_Model(model)
{
    m_Layout->addWidget(new QLabel(QStringLiteral("Move to Specified Load will stop when either of the "
                                                  "following conditions is met:\n"
                                                  "1. The specified load is reached\n"
                                                  "2. The Timeout time has elapsed\n"
                                                  "3. The actuators have moved by the maximum specified "
                                                  "displacement"),
                                   this));
    for (const LoadMoveRow& row : m_Model.Rows()) {
        RowControls& controls = AddRow(QString::fromStdString(row.caption), row.units, row.presetUnit,
                                       row.enabled, [this](int n) { Apply(n); });
        // The cast relies on AddRow giving each group a grid layout. AddRow fills grid row 0, and
        // the load fields go into row 1 below it.
        auto* grid = static_cast<QGridLayout*>(controls.group->layout());
        grid->addWidget(new QLabel(QStringLiteral("Timeout (S)"), controls.group), 1, 0);
        auto* timeout =
            new QLineEdit(controls::NumberFieldText(MoveToLoadModel::kDefaultTimeoutS), controls.group);
        grid->addWidget(timeout, 1, 1);
        auto* maximumLabel = new QLabel(QStringLiteral("Maximum"), controls.group);
        grid->addWidget(maximumLabel, 1, 2);
        auto* maximum = new QLineEdit(controls::NumberFieldText(row.maximumDefault), controls.group);
        grid->addWidget(maximum, 1, 3);
        auto* caption = new QLabel(QString::fromStdString(row.displacementCaption), controls.group);
        grid->addWidget(caption, 1, 4);
        // Without a position unit the move has no displacement window.
        maximumLabel->setVisible(row.positionUnit != -1);
        maximum->setVisible(row.positionUnit != -1);
        // The fields are stored even when hidden, so that a row's number is also its index in all
        // three lists.
        m_Timeouts.push_back(timeout);
        m_Maxima.push_back(maximum);
        m_Captions.push_back(caption);
    }
    AddStatusAndButtons();
}

void MoveToLoadDlg::Apply(int row)
{
    const auto i = static_cast<size_t>(row);
    MoveToLoadModel::Entry entry;
    // The reads stop at the first refused field, so one click reports one bad entry and nothing
    // reaches the model.
    if (!ReadMagnitude(row, entry.magnitude) ||
        !controls::ReadNumberField(*m_Timeouts[i], entry.timeoutS, m_Ui))
        return;
    // A row without a position unit hides its maximum. That field is not read, and the entry keeps
    // its initial value.
    if (m_Model.Rows()[i].positionUnit != -1 && !controls::ReadNumberField(*m_Maxima[i], entry.maximum, m_Ui))
        return;
    entry.unit = Units(row)->currentText().toStdString();
    m_Model.Apply(row, entry);
}

MoveToSizeDlg::MoveToSizeDlg(MoveToSizeModel& model, orbisk::UiService& ui, QWidget* parent)
    : AxisMoveDlg(model, ui, QStringLiteral("Move to Specified Size"), parent), m_Model(model)
{
    for (const MoveRow& row : m_Model.Rows())
        AddRow(QString::fromStdString(row.caption), row.units, row.presetUnit, row.enabled, [this](int n) {
            double magnitude = 0.0;
            if (ReadMagnitude(n, magnitude))
                m_Model.Apply(n, magnitude, Units(n)->currentText().toStdString());
        });
    AddStatusAndButtons();
}

} // namespace brascot
