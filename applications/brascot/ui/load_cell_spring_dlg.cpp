/*
 * Shows two axis columns, X and Y, over one LoadCellSpringModel that does the calibration work. A
 * click on Run, Zero or Move to Preload copies the typed values into the model, runs the action
 * and writes the model's state back to the widgets. The model also calls ShowFields through its
 * change callback, which covers progress made after a click has returned. Jogging goes straight to
 * the model, on press and on release. Closing is held back while the model is working.
 */
#include "brascot/ui/load_cell_spring_dlg.h"

#include "brascot/core/load_cell_factor.h"
#include "brascot/core/load_cell_spring_model.h"
#include "brascot/ui/jog_hold_button.h"
#include "platform/number_text.h"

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

QLineEdit* ReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// The general format keeps whole numbers bare: 250.0 is shown as "250".
QString Number(double value)
{
    return QString::fromStdString(orbisk::FormatGeneral(value, 10));
}

// Takes the context by value, so the caller's copy keeps its own runner while the model gets this
// dialog's. `busy` is kept by address and must live as long as the model uses it.
LoadCellDialogContext WithBusy(LoadCellDialogContext context, orbisk::BusyRunner& busy)
{
    context.busy = &busy;
    return context;
}

} // namespace

CLoadCellCalibrationDlg::CLoadCellCalibrationDlg(LoadCellDialogContext context, QWidget* parent)
    : QDialog(parent), m_Busy(this, QStringLiteral("Load Cell Calibration"),
                              controls::QtBusyRunner::CancelAnswers::WhenTheWorkEnds),
      m_Model(std::make_unique<LoadCellSpringModel>(WithBusy(context, m_Busy)))
{
    setWindowTitle(QStringLiteral("Load Cell Calibration"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(MakeAxisColumn(0));
    columns->addWidget(MakeAxisColumn(1));
    layout->addLayout(columns);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Set only after both columns exist, because ShowFields writes to the widgets of both axes.
    m_Model->SetChanged([this] { ShowFields(); });
    ShowFields();
}

CLoadCellCalibrationDlg::~CLoadCellCalibrationDlg()
{
    // The callback captures `this`. Dropping it first keeps the model from calling ShowFields
    // while the dialog is being taken down.
    m_Model->SetChanged({});
}

QWidget* CLoadCellCalibrationDlg::MakeAxisColumn(int axis)
{
    // Any axis other than 1 gets the first slot and the X captions, so the index stays within the
    // two columns.
    AxisControls& c = m_Axes[axis == 1 ? 1 : 0];
    auto* group = new QGroupBox(axis == 1 ? QStringLiteral("Y") : QStringLiteral("X"), this);
    auto* form = new QFormLayout(group);
    c.capacity = ReadOnlyEdit(group);
    c.springConstant = new QLineEdit(group);
    c.preload = new QLineEdit(group);
    c.calculated = ReadOnlyEdit(group);
    c.previous = ReadOnlyEdit(group);
    c.previousCaption = new QLabel(group);
    form->addRow(axis == 1 ? QStringLiteral("Y Load Cell (N)") : QStringLiteral("X Load Cell (N)"),
                 c.capacity);
    form->addRow(QStringLiteral("Spring K (N/mm)"), c.springConstant);
    form->addRow(QStringLiteral("Calibration Preload (mN)"), c.preload);
    c.zero = new QPushButton(QStringLiteral("Zero Load Cells"), group);
    c.moveToPreload = new QPushButton(QStringLiteral("Move to Preload"), group);
    form->addRow(c.zero, c.moveToPreload);
    // Both jog buttons share this stop, since JogRelease needs no axis. The direction passed on a
    // press is 1 for plus and 0 for minus, not -1.
    auto stop = [this] { m_Model->JogRelease(); };
    c.jogPlus = new JogHoldButton(
        QStringLiteral("Jog +"), [this, axis] { m_Model->JogPress(axis, 1); }, stop, group);
    c.jogMinus = new JogHoldButton(
        QStringLiteral("Jog -"), [this, axis] { m_Model->JogPress(axis, 0); }, stop, group);
    form->addRow(c.jogPlus, c.jogMinus);
    c.run = new QPushButton(QStringLiteral("Run"), group);
    form->addRow(c.run);
    form->addRow(QStringLiteral("Calculated"), c.calculated);
    form->addRow(c.previousCaption, c.previous);

    // The order matters: the fields are read first so that the action works with what was just
    // typed, and shown last so that its outcome appears.
    auto action = [this](QPushButton* button, std::function<void()> handler) {
        connect(button, &QPushButton::clicked, this, [this, handler = std::move(handler)] {
            ReadFields();
            handler();
            ShowFields();
        });
    };
    action(c.run, [this, axis] { m_Model->Run(axis); });
    action(c.zero, [this] { m_Model->ZeroLoadCells(); });
    action(c.moveToPreload, [this, axis] { m_Model->MoveToPreload(axis); });
    return group;
}

// Reads both axes whichever button was clicked, because the ShowFields that follows rewrites both
// columns and would otherwise discard text typed in the other one.
void CLoadCellCalibrationDlg::ReadFields()
{
    for (int axis = 0; axis < 2; ++axis) {
        const AxisControls& c = m_Axes[static_cast<size_t>(axis)];
        m_Model->SetSpringConstant(axis, c.springConstant->text().toStdString());
        m_Model->SetPreload(axis, orbisk::LeadingDouble(c.preload->text().toStdString()));
    }
}

void CLoadCellCalibrationDlg::ShowFields()
{
    const bool idle = !m_Model->IsWorking();
    for (int axis = 0; axis < 2; ++axis) {
        const AxisControls& c = m_Axes[static_cast<size_t>(axis)];
        const LoadCellSpringModel::SpringAxis& a = m_Model->Axis(axis);
        c.capacity->setText(Number(a.capacity));
        c.springConstant->setText(QString::fromStdString(a.springConstant));
        c.preload->setText(Number(a.preload));
        c.calculated->setText(QString::fromStdString(LoadCellFactorText(a.calculated)));
        c.previous->setText(QString::fromStdString(LoadCellFactorText(a.previous)));
        c.previousCaption->setText(QString::fromStdString(a.previousCaption));
        // Only these three follow the idle state. Cancel stays usable during the work, as it is
        // the way to stop it.
        for (QPushButton* button : {c.run, c.zero, c.moveToPreload})
            button->setEnabled(idle);
    }
}

// The model is told to cancel first. If it is still working after that, this call leaves the
// dialog open, so the model and the busy runner are not destroyed under the running work.
void CLoadCellCalibrationDlg::reject()
{
    m_Model->Cancel();
    if (!m_Model->IsWorking())
        QDialog::reject();
}

void CLoadCellCalibrationDlg::hideEvent(QHideEvent* event)
{
    // Ends a jog however the dialog gets hidden, and before the base class handles the event. It
    // also runs when nothing is being jogged, so JogRelease has to accept that.
    m_Model->JogRelease();
    QDialog::hideEvent(event);
}

} // namespace brascot
