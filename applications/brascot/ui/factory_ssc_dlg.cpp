/*
 * Lays out the calibration steps as buttons over a FactorySscModel, which does the work and
 * decides what is allowed. A step button copies the input fields into the model, runs its step and
 * refreshes the form; the model also triggers a refresh whenever it reports a change. Closing goes
 * through the model too: if it cannot close yet, the result code is kept and a later refresh ends
 * the dialog.
 */
#include "brascot/ui/factory_ssc_dlg.h"

#include "brascot/ui/jog_hold_button.h"
#include "controls/scrolled_page.h"
#include "platform/number_text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brascot {
namespace {

using B = FactorySscModel::Button;

QLineEdit* ReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

FactorySSCCalibrationDlg::FactorySSCCalibrationDlg(FactorySscModel& model, QWidget* parent)
    : QDialog(parent), m_Model(model)
{
    setWindowTitle(QStringLiteral("Factory System Stiffness Compensation Calibration"));
    // On a screen lower than the form the dialog scrolls.
    auto* layout = new QVBoxLayout(controls::MakeScrolledPage(*this));

    auto* jig = new QGroupBox(QStringLiteral("1. Set up Calibration Jig"), this);
    auto* jigGrid = new QGridLayout(jig);
    jigGrid->addWidget(new QLabel(QStringLiteral("a. zero load cell with no fixtures attached."), jig), 0, 0);
    // AddButton makes the button a child of the dialog; putting it into the group's grid moves it
    // under the group box.
    m_Zero = AddButton(QStringLiteral("Zero Load Cell"), [this] { m_Model.ZeroLoadCell(); });
    jigGrid->addWidget(m_Zero, 0, 1);
    jigGrid->addWidget(new QLabel(QStringLiteral("b. install calibration jig and Keyence sensor."), jig), 1,
                       0);
    jigGrid->addWidget(new QLabel(QStringLiteral("c. move to small load"), jig), 2, 0);
    m_SmallLoad = AddButton(QStringLiteral("Move to 1%"), [this] { m_Model.MoveToSmallLoad(); });
    jigGrid->addWidget(m_SmallLoad, 2, 1);
    jigGrid->addWidget(new QLabel(QStringLiteral("d. tighten thumbnut or load cell bolt."), jig), 3, 0);
    jigGrid->addWidget(new QLabel(QStringLiteral("e. move to zero load"), jig), 4, 0);
    m_ZeroLoad = AddButton(QStringLiteral("Move to Zero"), [this] { m_Model.MoveToZero(); });
    jigGrid->addWidget(m_ZeroLoad, 4, 1);
    layout->addWidget(jig);

    auto* sensor = new QGroupBox(QStringLiteral("2. Connect Keyence Displacement Sensor"), this);
    auto* sensorRow = new QHBoxLayout(sensor);
    // m_Buttons is indexed by the model's enum, and ShowFields() uses every slot without a null
    // check. A new enum value therefore needs its button here, before the first ShowFields().
    m_Buttons[B::ConnectButton] = AddButton(QStringLiteral("Connect"), [this] { m_Model.Connect(); });
    m_SensorStatus = ReadOnlyEdit(sensor);
    sensorRow->addWidget(m_Buttons[B::ConnectButton]);
    sensorRow->addWidget(m_SensorStatus);
    layout->addWidget(sensor);

    auto* collect = new QGroupBox(QStringLiteral("3. Collect System Calibration Data"), this);
    auto* collectRow = new QHBoxLayout(collect);
    m_Buttons[B::RunCollectButton] = AddButton(QStringLiteral("Run"), [this] { m_Model.RunCollect(); });
    collectRow->addWidget(m_Buttons[B::RunCollectButton]);
    collectRow->addWidget(new QLabel(QStringLiteral("then wait until the test finishes"), collect));
    layout->addWidget(collect);

    auto* loadCell = new QGroupBox(QStringLiteral("OR:  Load Cell ONLY"), this);
    auto* loadCellRow = new QHBoxLayout(loadCell);
    m_Buttons[B::RunLoadCellButton] = AddButton(QStringLiteral("Run"), [this] { m_Model.RunLoadCell(); });
    m_Buttons[B::ProgramSromButton] =
        AddButton(QStringLiteral("Program SROM"), [this] { m_Model.ProgramSrom(); });
    loadCellRow->addWidget(m_Buttons[B::RunLoadCellButton]);
    loadCellRow->addWidget(m_Buttons[B::ProgramSromButton]);
    layout->addWidget(loadCell);

    auto* process = new QGroupBox(QStringLiteral("4. Process Data"), this);
    auto* processGrid = new QGridLayout(process);
    m_Buttons[B::ProcessButton] = AddButton(QStringLiteral("Process"), [this] { m_Model.Process(); });
    m_Deflection = new QLineEdit(process);
    m_Buttons[B::CreateReportButton] =
        AddButton(QStringLiteral("Create Report"), [this] { m_Model.CreateReport(); });
    m_Buttons[B::ProgramEepromButton] =
        AddButton(QStringLiteral("Program to EEPROM"), [this] { m_Model.ProgramEeprom(); });
    processGrid->addWidget(m_Buttons[B::ProcessButton], 0, 0);
    processGrid->addWidget(new QLabel(QStringLiteral("Deflection at FullScale (um)"), process), 0, 1);
    processGrid->addWidget(m_Deflection, 0, 2);
    processGrid->addWidget(m_Buttons[B::CreateReportButton], 1, 0);
    processGrid->addWidget(m_Buttons[B::ProgramEepromButton], 1, 1);
    layout->addWidget(process);

    auto* jogRow = new QHBoxLayout;
    // A jog has a press and a release action, so these buttons take two handlers and do not come
    // from AddButton. JogPress(1) is out, JogPress(0) is in.
    auto stop = [this] { m_Model.JogRelease(); };
    m_JogOut = new JogHoldButton(
        QStringLiteral("Jog Out "), [this] { m_Model.JogPress(1); }, stop, this);
    m_JogIn = new JogHoldButton(
        QStringLiteral("Jog In"), [this] { m_Model.JogPress(0); }, stop, this);
    m_JogSpeed = new QSpinBox(this);
    m_JogSpeed->setRange(1, 10);
    jogRow->addWidget(m_JogOut);
    jogRow->addWidget(m_JogIn);
    jogRow->addWidget(new QLabel(QStringLiteral("Jog Speed (1-10)"), this));
    jogRow->addWidget(m_JogSpeed);
    layout->addLayout(jogRow);

    auto* statusRow = new QHBoxLayout;
    m_Status = ReadOnlyEdit(this);
    m_Stop = new QPushButton(QStringLiteral("Stop"), this);
    // Connected straight to the model, without reading or refreshing the fields; the display
    // follows through the model's change callback.
    connect(m_Stop, &QPushButton::clicked, this, [this] { m_Model.Stop(); });
    statusRow->addWidget(m_Status);
    statusRow->addWidget(m_Stop);
    layout->addLayout(statusRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Set after all widgets exist, since ShowFields() touches nearly all of them. The direct call
    // below fills the form for the first time.
    m_Model.SetChanged([this] { ShowFields(); });
    ShowFields();
}

FactorySSCCalibrationDlg::~FactorySSCCalibrationDlg()
{
    // The callback holds this dialog's pointer, and the model lives on after the dialog, so it
    // must be cleared here.
    m_Model.SetChanged({});
}

// The order in the click handler matters. Reading first gives the step the values just typed, and
// it keeps ShowFields() from overwriting them with the model's old ones.
QPushButton* FactorySSCCalibrationDlg::AddButton(const QString& text, std::function<void()> handler)
{
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, [this, handler = std::move(handler)] {
        ReadFields();
        handler();
        ShowFields();
    });
    return button;
}

void FactorySSCCalibrationDlg::ReadFields()
{
    m_Model.SetJogSpeed(m_JogSpeed->value());
    double deflection = 0.0;
    // Text that is no number leaves the model's value alone, and the next ShowFields() puts that
    // value back. With 2.5 in the model, typing "abc" ends with 2.5 in the field again.
    if (orbisk::ParseDouble(m_Deflection->text().toStdString(), deflection))
        m_Model.SetDeflectionAtFullScale(deflection);
}

// Brings all widgets in line with the model and, when a close is waiting, tries to complete it.
void FactorySSCCalibrationDlg::ShowFields()
{
    for (int b = 0; b < FactorySscModel::kButtonCount; ++b)
        m_Buttons[static_cast<size_t>(b)]->setEnabled(m_Model.IsEnabled(static_cast<B>(b)));
    const bool idle = !m_Model.IsBusy();
    // These three have no entry in the model's enum, so they depend only on whether a step is
    // running.
    for (QPushButton* button : {m_Zero, m_SmallLoad, m_ZeroLoad})
        button->setEnabled(idle);
    m_Stop->setEnabled(!idle);
    m_JogOut->setEnabled(idle);
    m_JogIn->setEnabled(idle);
    m_SensorStatus->setText(QString::fromStdString(m_Model.SensorStatus()));
    m_Status->setText(QString::fromStdString(m_Model.Status()));
    m_Deflection->setText(QString::fromStdString(orbisk::FormatGeneral(m_Model.DeflectionAtFullScale())));
    m_JogSpeed->setValue(m_Model.JogSpeed());
    // The order of the tests matters: Close() acts on the model, so it is called only when a close
    // was asked for and no step is running. m_Closing tests for presence, not value, so a waiting
    // QDialog::Rejected, which is 0, counts as well.
    if (m_Closing && idle && m_Model.Close()) {
        const int code = *m_Closing;
        // Emptied before QDialog::done(), so that a refresh arriving while the dialog hides does
        // not finish it a second time.
        m_Closing.reset();
        QDialog::done(code);
    }
}

// OK, Cancel and Escape all arrive here. Cancel during a step, for example: Close() returns false,
// 0 is kept in m_Closing, and the dialog stays visible until a refresh finds the model idle and
// Close() returns true.
void FactorySSCCalibrationDlg::done(int code)
{
    ReadFields();
    if (m_Model.Close()) {
        QDialog::done(code);
        return;
    }
    // The running step stops, or the settings are being put back: close then.
    m_Closing = code;
    // Shows the state after the request and tries once more at once, in case the model is already
    // idle.
    ShowFields();
}

// A jog button that vanishes while held may never see its release, so the jog is ended here on
// every hide.
void FactorySSCCalibrationDlg::hideEvent(QHideEvent* event)
{
    m_Model.JogRelease();
    QDialog::hideEvent(event);
}

} // namespace brascot
