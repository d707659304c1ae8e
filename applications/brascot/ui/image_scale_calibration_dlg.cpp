/*
 * Builds a form with numbered steps and ties it to an ImageScaleModel, which does the calculating,
 * storing and status keeping. The typed distance goes from the field to the model on each
 * Calculate or Apply click, and the model's values come back through ShowFields. Apply can finish
 * after its click handler has returned, so the model is given a callback that refreshes the fields
 * again. The unit and step captions are read from the model once, at construction.
 */
#include "brascot/ui/image_scale_calibration_dlg.h"

#include "brascot/core/image_scale_model.h"
#include "controls/number_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {
namespace {

QLineEdit* ReadOnlyField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

} // namespace

CImageScaleCalibrationDlg::CImageScaleCalibrationDlg(std::unique_ptr<ImageScaleModel> model,
                                                     orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Model(std::move(model)), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Image Scale Calibration"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("1. Place the Crosshairs on Two Marks of the Calibration Target"), this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("2. Enter the Distance Between the Crosshairs"), this), 0, 0);
    m_Distance = new QLineEdit(controls::NumberFieldText(0.0), this);
    grid->addWidget(m_Distance, 0, 1);
    m_Unit = new QLabel(QString::fromStdString(m_Model->UnitLabel()), this);
    grid->addWidget(m_Unit, 0, 2);
    m_Step = new QLabel(QString::fromStdString(m_Model->StepCaption()), this);
    grid->addWidget(m_Step, 1, 0);
    m_Calculate = new QPushButton(QStringLiteral("Calculate"), this);
    grid->addWidget(m_Calculate, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Calculated Value"), this), 2, 0);
    m_Calculated = ReadOnlyField(this);
    grid->addWidget(m_Calculated, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Previous Value"), this), 3, 0);
    m_Previous = ReadOnlyField(this);
    grid->addWidget(m_Previous, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Status   "), this), 4, 0);
    m_Status = ReadOnlyField(this);
    grid->addWidget(m_Status, 4, 1, 1, 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    m_Apply = new QPushButton(QStringLiteral("Apply"), this);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    buttons->addStretch();
    buttons->addWidget(m_Apply);
    buttons->addWidget(done);
    layout->addLayout(buttons);

    connect(m_Calculate, &QPushButton::clicked, this, [this] {
        // The model is asked only if the text was read as a number, and the fields are refreshed
        // only if it accepts the distance. A refused entry leaves the shown values as they were.
        double distance = 0.0;
        if (controls::ReadNumberField(*m_Distance, distance, m_Ui) && m_Model->Calculate(distance))
            ShowFields();
    });
    connect(m_Apply, &QPushButton::clicked, this, [this] {
        double distance = 0.0;
        if (!controls::ReadNumberField(*m_Distance, distance, m_Ui))
            return;
        // The model may call back once the dialog is gone. The QPointer turns null when the dialog
        // is destroyed, so a late callback does nothing, where a plain captured `this` would
        // dangle.
        QPointer<CImageScaleCalibrationDlg> self(this);
        m_Model->Apply(distance, [self] {
            if (self)
                self->ShowFields();
        });
        // Shows the state Apply has left at once, without waiting for the callback. If the model
        // is busy by now, this is what disables the Apply button.
        ShowFields();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    ShowFields();
}

// Defined here because the header only forward-declares ImageScaleModel, and unique_ptr needs the
// complete type to delete it.
CImageScaleCalibrationDlg::~CImageScaleCalibrationDlg() = default;

void CImageScaleCalibrationDlg::ShowFields()
{
    m_Calculated->setText(controls::NumberFieldText(m_Model->CalculatedValue()));
    m_Previous->setText(controls::NumberFieldText(m_Model->PreviousValue()));
    m_Status->setText(QString::fromStdString(m_Model->Status()));
    // Apply is enabled again only by a later call that finds the model idle, so the end of the
    // work has to lead back here.
    m_Apply->setEnabled(!m_Model->IsBusy());
}

} // namespace brascot
