/*
 * Builds the free-weight calibration dialog and keeps its widgets in step with a
 * LoadCellWeightModel, which holds the values and does the work. ReadFields pushes the editable
 * texts into the model before a button's handler runs or the axis or unit changes. ShowFields
 * copies the model back into the widgets after a handler and whenever the model reports a change.
 * When the model says it has ended, the dialog accepts. While the model is working, the buttons
 * are disabled and both Done and reject are refused.
 */
#include "brascot/ui/load_cell_weight_dlg.h"

#include "brascot/core/load_cell_factor.h"
#include "brascot/core/load_cell_weight_model.h"
#include "brascot/ui/jog_hold_button.h"
#include "brascot/ui/jog_pictures.h"
#include "controls/report_ctrl.h"
#include "platform/number_text.h"

#include <QComboBox>
#include <QFormLayout>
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

constexpr int kJogPictureSize = 24;

QLineEdit* ReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// Takes the context by value, so the caller's copy keeps its own busy pointer and only the model
// gets the dialog's runner.
LoadCellDialogContext WithBusy(LoadCellDialogContext context, orbisk::BusyRunner& busy)
{
    context.busy = &busy;
    return context;
}

QString Number(double value)
{
    return QString::fromStdString(orbisk::FormatGeneral(value, 10));
}

} // namespace

// m_Busy is declared before m_Model, so the runner exists when its address goes into the model's
// context and is destroyed only after the model.
CLoadCellCalibrationWeightDlg::CLoadCellCalibrationWeightDlg(LoadCellDialogContext context, QWidget* parent)
    : QDialog(parent), m_Busy(this, QStringLiteral("Load Cell Calibration"),
                              controls::QtBusyRunner::CancelAnswers::WhenTheWorkEnds),
      m_Model(std::make_unique<LoadCellWeightModel>(WithBusy(context, m_Busy)))
{
    setWindowTitle(QStringLiteral("Load Cell Calibration (Free Weights)"));
    auto* layout = new QVBoxLayout(this);

    auto* setup = new QGridLayout;
    setup->addWidget(new QLabel(QStringLiteral("1. Select Axis"), this), 0, 0);
    m_Axis = new QComboBox(this);
    // The position in the list is the axis index later handed to SelectAxis, so the items must
    // keep the order of AxisNames. No signal is connected yet, so filling the list does not select
    // an axis in the model.
    for (const std::string& name : m_Model->AxisNames())
        m_Axis->addItem(QString::fromStdString(name));
    setup->addWidget(m_Axis, 0, 1);
    setup->addWidget(new QLabel(QStringLiteral("3.  Choose Units"), this), 1, 0);
    m_Unit = new QComboBox(this);
    // The order counts: index 1 is read as kNewtons and any other index as kGrams.
    m_Unit->addItems({QStringLiteral("Grams"), QStringLiteral("Newtons")});
    setup->addWidget(m_Unit, 1, 1);
    m_FullScaleLabel = new QLabel(this);
    m_FullScale = ReadOnlyEdit(this);
    setup->addWidget(m_FullScaleLabel, 2, 0);
    setup->addWidget(m_FullScale, 2, 1);
    setup->addWidget(new QLabel(QStringLiteral("Serial Number"), this), 3, 0);
    m_Serial = ReadOnlyEdit(this);
    setup->addWidget(m_Serial, 3, 1);
    layout->addLayout(setup);

    auto* jogRow = new QHBoxLayout;
    // Both jog buttons share this release action; they differ only in the direction they press
    // with, 1 for up and 0 for down.
    auto stop = [this] { m_Model->JogRelease(); };
    m_JogUp = new JogHoldButton(
        QString(), [this] { m_Model->JogPress(1); }, stop, this);
    m_JogDown = new JogHoldButton(
        QString(), [this] { m_Model->JogPress(0); }, stop, this);
    m_JogUp->setIcon(QIcon(JogPicturePixmap(JogPicture::Stretch, false, kJogPictureSize)));
    m_JogDown->setIcon(QIcon(JogPicturePixmap(JogPicture::Compress, false, kJogPictureSize)));
    jogRow->addWidget(new QLabel(QStringLiteral("Jog Speed (1-10)"), this));
    m_JogSpeed = new QSpinBox(this);
    m_JogSpeed->setRange(1, 10);
    // The valueChanged connection is made further down, so showing the model's speed here does not
    // write it back.
    m_JogSpeed->setValue(m_Model->JogSpeed());
    jogRow->addWidget(m_JogSpeed);
    jogRow->addWidget(m_JogUp);
    jogRow->addWidget(m_JogDown);
    jogRow->addStretch();
    auto* zero = new QPushButton(QStringLiteral("Zero Load Cells"), this);
    jogRow->addWidget(zero);
    layout->addLayout(jogRow);

    auto* readRow = new QHBoxLayout;
    m_WeightLabel = new QLabel(this);
    // The weight text is filled in only here. ShowFields leaves it alone, so what the operator
    // typed stays in place after Read or Clear.
    m_Weight = new QLineEdit(QString::fromStdString(m_Model->WeightEntry()), this);
    auto* read = new QPushButton(QStringLiteral("Read"), this);
    auto* run = new QPushButton(QStringLiteral("Run"), this);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    readRow->addWidget(m_WeightLabel);
    readRow->addWidget(m_Weight);
    readRow->addWidget(read);
    readRow->addWidget(run);
    readRow->addWidget(clear);
    layout->addLayout(readRow);

    m_Readings = new controls::CReportCtrl(&m_Model->Readings(), this);
    layout->addWidget(m_Readings);

    auto* results = new QFormLayout;
    m_Calculated = new QLineEdit(this);
    m_RSquared = ReadOnlyEdit(this);
    m_Factory = new QLineEdit(this);
    m_Current = new QLineEdit(this);
    results->addRow(QStringLiteral("Calculated Calibration Factor"), m_Calculated);
    results->addRow(QStringLiteral("R-Squared"), m_RSquared);
    results->addRow(QStringLiteral("Factory Calibration Factor"), m_Factory);
    results->addRow(QStringLiteral("Current Calibration Factor"), m_Current);
    layout->addLayout(results);
    m_FactorUnit = new QLabel(QStringLiteral("(mV/Vexcitation fullscale)    "), this);
    m_Note = new QLabel(
        QStringLiteral("For this load cell Factory Calibration is normally the best choice.  "), this);
    layout->addWidget(m_FactorUnit);
    layout->addWidget(m_Note);

    auto* applyRow = new QHBoxLayout;
    auto* useCalculated = new QPushButton(QStringLiteral("Use Calculated Calibration"), this);
    auto* useFactory = new QPushButton(QStringLiteral("Use Factory Calibration"), this);
    auto* useCurrent = new QPushButton(QStringLiteral("Continue with Current Calibration"), this);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    for (QPushButton* button : {useCalculated, useFactory, useCurrent, done})
        applyRow->addWidget(button);
    layout->addLayout(applyRow);

    // When this arrives the combo already shows the new axis, but the fields still hold the old
    // one's texts. They are stored first, while the model is still on the old axis. A redraw comes
    // through the changed callback, not from here.
    connect(m_Axis, &QComboBox::currentIndexChanged, this, [this](int index) {
        ReadFields();
        m_Model->SelectAxis(index);
    });
    connect(m_Unit, &QComboBox::currentIndexChanged, this, [this](int index) {
        ReadFields();
        m_Model->SelectUnit(index == 1 ? LoadCellWeightModel::kNewtons : LoadCellWeightModel::kGrams);
    });
    connect(m_JogSpeed, &QSpinBox::valueChanged, this, [this](int speed) { m_Model->SetJogSpeed(speed); });
    // Wraps a model method in the sequence its button needs: store the typed texts, run the
    // method, show the result. Without the first step ShowFields would overwrite fresh input with
    // the model's older values.
    auto action = [this](QPushButton* button, void (LoadCellWeightModel::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] {
            ReadFields();
            ((*m_Model).*handler)();
            ShowFields();
        });
    };
    action(read, &LoadCellWeightModel::Read);
    action(run, &LoadCellWeightModel::Fit);
    action(clear, &LoadCellWeightModel::Clear);
    action(useCalculated, &LoadCellWeightModel::UseCalculated);
    action(useFactory, &LoadCellWeightModel::UseFactory);
    action(useCurrent, &LoadCellWeightModel::ContinueWithCurrent);
    action(zero, &LoadCellWeightModel::ZeroLoadCells);
    // Done does not go through the wrapper, so factor texts typed since the last transfer are not
    // passed to the model.
    connect(done, &QPushButton::clicked, this, [this] {
        if (!m_Model->IsWorking())
            accept();
    });
    // The callbacks are set only now because ShowFields uses the labels, edits and buttons created
    // above. The first call fills them and sets the buttons' enabled state.
    m_Model->SetChanged([this] { ShowFields(); });
    m_Model->SetEnded([this] { accept(); });
    ShowFields();
}

CLoadCellCalibrationWeightDlg::~CLoadCellCalibrationWeightDlg()
{
    // Clears the callback first, so that a change reported during teardown cannot call ShowFields
    // on widgets that are going away.
    m_Model->SetChanged({});
    // The list shows the model's readings: it goes before the model does.
    delete m_Readings;
}

// Looks a button up by its exact caption, case included, and returns null when none matches. With
// equal captions the first one found wins.
QPushButton* CLoadCellCalibrationWeightDlg::Button(const QString& text) const
{
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Sends the weight as text and the three factors as parsed numbers. The factor fields were filled
// by LoadCellFactorText, so an untouched factor goes back with the precision of its displayed
// text.
void CLoadCellCalibrationWeightDlg::ReadFields()
{
    m_Model->SetWeightEntry(m_Weight->text().toStdString());
    m_Model->SetCalculated(orbisk::LeadingDouble(m_Calculated->text().toStdString()));
    m_Model->SetFactoryFactor(orbisk::LeadingDouble(m_Factory->text().toStdString()));
    m_Model->SetCurrentFactor(orbisk::LeadingDouble(m_Current->text().toStdString()));
}

// Overwrites the factor fields, so input that should survive must have gone through ReadFields
// before.
void CLoadCellCalibrationWeightDlg::ShowFields()
{
    m_WeightLabel->setText(QString::fromStdString(m_Model->WeightLabel()));
    m_FullScaleLabel->setText(QString::fromStdString(m_Model->FullScaleLabel()));
    m_FullScale->setText(Number(m_Model->FullScale()));
    m_Serial->setText(QString::number(m_Model->SerialNumber()));
    m_Calculated->setText(QString::fromStdString(LoadCellFactorText(m_Model->Calculated())));
    m_RSquared->setText(QString::fromStdString(orbisk::FormatFixed(m_Model->RSquared(), 4)));
    m_Factory->setText(QString::fromStdString(LoadCellFactorText(m_Model->FactoryFactor())));
    m_Current->setText(QString::fromStdString(LoadCellFactorText(m_Model->CurrentFactor())));
    m_Note->setVisible(m_Model->ShowsFactoryNote());
    m_FactorUnit->setVisible(m_Model->ShowsFactorUnit());
    // Covers the dialog's push buttons in one sweep, so a newly added one is disabled during work
    // without further code. The combo boxes and the spin box are not part of it.
    const bool idle = !m_Model->IsWorking();
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(idle);
}

// Escape and the window's close button both end up here in a QDialog, so this one check keeps the
// dialog open during work. The model's ended callback calls accept and does not pass through it.
void CLoadCellCalibrationWeightDlg::reject()
{
    if (!m_Model->IsWorking())
        QDialog::reject();
}

// If the dialog vanishes while a jog button is held, the button may never see its release.
// Releasing here ends the jog however the dialog was hidden.
void CLoadCellCalibrationWeightDlg::hideEvent(QHideEvent* event)
{
    m_Model->JogRelease();
    QDialog::hideEvent(event);
}

} // namespace brascot
