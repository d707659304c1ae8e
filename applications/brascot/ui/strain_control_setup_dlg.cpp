/*
 * Builds a dialog of four numbered groups and ties its buttons to the model, which does the work.
 * The constructor lays out the widgets, connects them, initialises the model and then shows its
 * values. Values travel one way, from the model to the fields through ShowValues, except the
 * reduction percentage, which is read when Apply is clicked. Camera optimisation ends in a
 * callback, and until that comes the dialog is disabled and reject() refuses to close it.
 */
#include "brascot/ui/strain_control_setup_dlg.h"

#include "brascot/core/strain_control_setup_model.h"
#include "controls/number_field.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {
namespace {

QLabel* Lines(const QStringList& lines, QWidget* parent)
{
    return new QLabel(lines.join(QLatin1Char('\n')), parent);
}

// Typing cannot change such a field, but setText still does, which is how ShowValues fills it.
QLineEdit* ReadOnlyField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

} // namespace

StrainControlSetupDlg::StrainControlSetupDlg(StrainControlSetupModel& model, orbisk::UiService& ui,
                                             QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Strain Control from Image Tracking"));
    auto* layout = new QVBoxLayout(this);

    auto* reduce = new QGroupBox(QStringLiteral("1.  Optional:  Reduce tracking point field."), this);
    auto* reduceRow = new QHBoxLayout;
    m_Reduction = new QLineEdit(controls::NumberFieldText(0), reduce);
    m_Apply = new QPushButton(QStringLiteral("Apply"), reduce);
    m_Undo = new QPushButton(QStringLiteral("Undo"), reduce);
    reduceRow->addWidget(new QLabel(QStringLiteral("by"), reduce));
    reduceRow->addWidget(m_Reduction);
    reduceRow->addWidget(new QLabel(QStringLiteral("%"), reduce));
    reduceRow->addWidget(m_Apply);
    reduceRow->addWidget(m_Undo);
    auto* reduceBox = new QVBoxLayout(reduce);
    // reduceRow was created without a parent; adding it here gives it to reduceBox.
    reduceBox->addLayout(reduceRow);
    reduceBox->addWidget(Lines({QStringLiteral("Tip:  To achieve consistent tracking"),
                                QStringLiteral("point locations across tests -"),
                                QStringLiteral("place tracking field on rake tine tips"),
                                QStringLiteral("and reduce field to desired size.   ")},
                               reduce));
    layout->addWidget(reduce);

    auto* camera = new QGroupBox(
        QStringLiteral("2.  Optimized lighting and camera settings can improve tracking success."), this);
    auto* cameraGrid = new QGridLayout(camera);
    m_OptimizeCamera = new QPushButton(QStringLiteral("Optimize Camera Settings"), camera);
    m_Gain = ReadOnlyField(camera);
    m_Exposure = ReadOnlyField(camera);
    cameraGrid->addWidget(m_OptimizeCamera, 0, 0);
    cameraGrid->addWidget(new QLabel(QStringLiteral("Recommended.  "), camera), 0, 1);
    cameraGrid->addWidget(new QLabel(QStringLiteral("Gain (0-100)"), camera), 1, 0);
    cameraGrid->addWidget(m_Gain, 1, 1);
    cameraGrid->addWidget(new QLabel(QStringLiteral("Exposure (mS)"), camera), 2, 0);
    cameraGrid->addWidget(m_Exposure, 2, 1);
    layout->addWidget(camera);

    auto* points = new QGroupBox(
        QStringLiteral("3.  Optimized tracking point locations can improve tracking success."), this);
    auto* pointsRow = new QHBoxLayout(points);
    m_OptimizePoints = new QPushButton(QStringLiteral("Optimize Tracking Points"), points);
    pointsRow->addWidget(m_OptimizePoints);
    // The stretch of 1 gives spare width to the label, so the button does not grow with the
    // dialog.
    pointsRow->addWidget(new QLabel(QStringLiteral("Recommended."), points), 1);
    layout->addWidget(points);

    auto* features = new QGroupBox(
        QStringLiteral("4.  Sufficient image features are necessary for tracking success."), this);
    auto* featureGrid = new QGridLayout(features);
    m_Quality = new QLabel(features);
    featureGrid->addWidget(new QLabel(QStringLiteral("Feature Quality"), features), 0, 0);
    featureGrid->addWidget(m_Quality, 0, 1);
    // Row 1, column 0, one row high and two columns wide: the hint runs under both the caption and
    // the quality text.
    featureGrid->addWidget(
        Lines({QStringLiteral("Feature quality can be improved   "),
               QStringLiteral("by marking the specimen"), QStringLiteral("such as with graphite power"),
               QStringLiteral("or marker pens.")},
              features),
        1, 0, 1, 2);
    layout->addWidget(features);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Proceed with Test"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Back to Setup"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // reject is virtual, so this pointer to the base method still runs the override below, with
    // its check and its call to BackToSetup.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_Apply, &QPushButton::clicked, this, [this] {
        double percent = 0;
        // When ReadNumberField returns false the model is left untouched.
        if (controls::ReadNumberField(*m_Reduction, percent, m_Ui))
            m_Model.ApplyReduction(percent);
    });
    connect(m_Undo, &QPushButton::clicked, this, [this] { m_Model.Undo(); });
    connect(m_OptimizePoints, &QPushButton::clicked, this, [this] {
        m_Model.OptimizeTrackingPoints();
        ShowValues();
    });
    connect(m_OptimizeCamera, &QPushButton::clicked, this, [this] {
        // The dialog stays open until the camera is done: the work uses its model.
        m_OptimizingCamera = true;
        // Disabling the dialog disables its children too, so neither Proceed nor a second
        // optimisation can be clicked. A close request from the window system passes through no
        // button, hence the separate flag.
        setEnabled(false);
        // The callback captures this and touches widgets, so it must run on the GUI thread while
        // the dialog exists. Nothing else clears the flag or enables the dialog again.
        m_Model.OptimizeCamera([this] {
            m_OptimizingCamera = false;
            setEnabled(true);
            ShowValues();
        });
    });

    // Comes before ShowValues, so that the first values shown are those of the initialised model.
    m_Model.Initialize();
    ShowValues();
}

void StrainControlSetupDlg::ShowValues()
{
    m_Gain->setText(controls::NumberFieldText(m_Model.Gain()));
    m_Exposure->setText(controls::NumberFieldText(m_Model.ExposureMs()));
    m_Quality->setText(QString::fromStdString(m_Model.QualityText()));
}

void StrainControlSetupDlg::reject()
{
    if (m_OptimizingCamera)
        return;
    // Accepting does not pass through here, so Proceed with Test never calls BackToSetup.
    m_Model.BackToSetup();
    QDialog::reject();
}

} // namespace brascot
