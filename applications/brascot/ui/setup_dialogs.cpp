/*
 * Builds the small set-up dialogs and offers them to the application as prompts. QtSetupPrompts
 * registers itself with the application, and each prompt runs one modal dialog on the stack and
 * returns whether it was accepted. The sign and strain settings dialogs write to the caller's
 * object in accept(), so Cancel leaves it as it was. The Sylvaran and temperature dialogs only
 * hold their widgets' state, which the prompt reads after exec() and before the dialog goes out of
 * scope.
 */
#include "brascot/ui/setup_dialogs.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/sign_convention_model.h"
#include "brascot/ui/strain_control_setup_dlg.h"
#include "controls/color_button.h"
#include "orbisk-qt/image_painter.h"
#include "review/ui/colour_choice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brascot {
namespace {

QLabel* Notes(const QStringList& lines, QWidget* parent)
{
    return new QLabel(lines.join(QLatin1Char('\n')), parent);
}

// OK and Cancel under the dialog, OK with the given text.
QDialogButtonBox* OkCancel(QDialog* dialog, const QString& okText)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    // The slots are virtual, so OK reaches the accept() of the derived dialog, which is where
    // edits are stored.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// Makes one pair of radios per axis group of the model. m_Axes keeps the order of Groups(),
// because accept() matches the two by index. The model is held by reference and must outlive the
// dialog.
SignConventionDlg::SignConventionDlg(SignConventionModel& model, QWidget* parent)
    : QDialog(parent), m_Model(model)
{
    setWindowTitle(QStringLiteral("Sign Conventions"));
    auto* layout = new QVBoxLayout(this);
    for (const SignConventionModel::AxisGroup& axis : m_Model.Groups()) {
        AxisRadios radios{new QGroupBox(QString::fromStdString(axis.caption), this), nullptr, nullptr};
        // Radio buttons exclude each other among children of one parent. With the group box as
        // parent, each axis keeps its own choice; with the dialog as parent, only one button could
        // be checked across the axes.
        radios.positive = new QRadioButton(QString::fromStdString(axis.positiveText), radios.group);
        radios.negative = new QRadioButton(QString::fromStdString(axis.negativeText), radios.group);
        (axis.negative ? radios.negative : radios.positive)->setChecked(true);
        auto* row = new QHBoxLayout(radios.group);
        row->addWidget(radios.positive);
        row->addWidget(radios.negative);
        layout->addWidget(radios.group);
        m_Axes.push_back(radios);
    }
    layout->addWidget(new QLabel(QString::fromLatin1(SignConventionModel::kNote), this));
    layout->addWidget(OkCancel(this, QStringLiteral("OK")));
}

// Copies the radios into the model's groups before Ok(), which passes the signs on to the
// controller, and closes last.
void SignConventionDlg::accept()
{
    for (size_t axis = 0; axis < m_Axes.size(); ++axis)
        m_Model.Groups()[axis].negative = m_Axes[axis].negative->isChecked();
    m_Model.Ok();
    QDialog::accept();
}

CSylvaranMode::CSylvaranMode(int mode, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sylvaran Physical Setup"));
    auto* layout = new QVBoxLayout(this);
    m_LoadCell = new QRadioButton(QStringLiteral("Setup with Load Cell"), this);
    m_Spring = new QRadioButton(QStringLiteral("Setup with Spring"), this);
    // A mode other than 0 or 1, such as 255, checks neither button, and Mode() then gives -1 until
    // the user chooses.
    if (mode == 0)
        m_LoadCell->setChecked(true);
    else if (mode == 1)
        m_Spring->setChecked(true);
    layout->addWidget(m_LoadCell);
    layout->addWidget(m_Spring);
    layout->addWidget(Notes({QStringLiteral("Notes:  This selection must match the actual setup"),
                             QStringLiteral("Incorrect selection could result in breaking a load cell"),
                             QStringLiteral("Software will exit after making a change")},
                            this));
    layout->addWidget(OkCancel(this, QStringLiteral("Apply")));
}

int CSylvaranMode::Mode() const
{
    if (m_LoadCell->isChecked())
        return 0;
    return m_Spring->isChecked() ? 1 : -1;
}

CTempWarningDlg::CTempWarningDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Temperature not within Setpoint Tolerance"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    question->addWidget(icon);
    question->addWidget(new QLabel(QStringLiteral("Are you sure you want to Execute the test?"), this), 1);
    layout->addLayout(question);
    m_DoNotShowAgain = new QCheckBox(QStringLiteral("Do Not show this warning again"), this);
    layout->addWidget(m_DoNotShowAgain);
    layout->addWidget(new QLabel(
        QStringLiteral("(Temperature Warnings for Tests Using Current Template Will Be Turned Off)    "),
        this));
    // Yes and No carry the roles that make the button box emit accepted and rejected, so the
    // dialog's result tells the answer without looking at the button.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// m_Color is a working copy that the colour button changes; the settings keep their colour until
// OK. Both the settings and the caller's reference to them must last as long as the dialog.
CStrainControlSettingsDlg::CStrainControlSettingsDlg(
    StrainControlSettings& settings, QWidget* parent,
    std::function<std::optional<QColor>(const QColor&)> chooseColor)
    : QDialog(parent), m_Settings(settings), m_Color(orbisk::ToQColor(settings.color)),
      m_ChooseColor(chooseColor ? std::move(chooseColor) : review::StandardColorDialog(this))
{
    setWindowTitle(QStringLiteral("Strain Control from Image Tracking Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Tracking Points Color"), this));
    m_ColorButton = review::ColorChoiceButton(this, m_Color, m_ChooseColor);
    colorRow->addWidget(m_ColorButton);
    layout->addLayout(colorRow);
    m_DoNotShow = new QCheckBox(QStringLiteral("Do Not show startup message."), this);
    // The box says the opposite of the setting, so the value is inverted here and again in
    // accept().
    m_DoNotShow->setChecked(!settings.showStartupMessage);
    layout->addWidget(m_DoNotShow);
    layout->addWidget(OkCancel(this, QStringLiteral("OK")));
}

void CStrainControlSettingsDlg::accept()
{
    m_Settings.color = orbisk::ToColorRef(m_Color);
    m_Settings.showStartupMessage = !m_DoNotShow->isChecked();
    QDialog::accept();
}

// Being a child of the frame, the object is destroyed with it, and the destructor then withdraws
// the prompts from the application.
QtSetupPrompts::QtSetupPrompts(CBrascotApp& app, QWidget* frame) : QObject(frame), m_App(app), m_Frame(frame)
{
    m_App.m_SetupPrompts = this;
}

QtSetupPrompts::~QtSetupPrompts()
{
    // Clears the pointer only while it is this object's own, so that prompts registered later stay
    // in place.
    if (m_App.m_SetupPrompts == this)
        m_App.m_SetupPrompts = nullptr;
}

bool QtSetupPrompts::EditSignConventions(SignConventionModel& model)
{
    SignConventionDlg dialog(model, m_Frame);
    return dialog.exec() == QDialog::Accepted;
}

// `mode` presets the radios and receives the answer. Cancel leaves it untouched, while Apply with
// nothing chosen sets it to -1.
bool QtSetupPrompts::AskSylvaranMode(int& mode)
{
    CSylvaranMode dialog(mode, m_Frame);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    mode = dialog.Mode();
    return true;
}

bool QtSetupPrompts::EditStrainControlSettings(StrainControlSettings& settings)
{
    CStrainControlSettingsDlg dialog(settings, m_Frame);
    return dialog.exec() == QDialog::Accepted;
}

// The box is reported for No as well as for Yes, so the caller gets `turnWarningsOff` written on
// both answers.
bool QtSetupPrompts::AskTemperatureWarning(bool& turnWarningsOff)
{
    CTempWarningDlg dialog(m_Frame);
    const bool yes = dialog.exec() == QDialog::Accepted;
    turnWarningsOff = dialog.DoNotShowAgain()->isChecked();
    return yes;
}

bool QtSetupPrompts::SetUpStrainControl(StrainControlSetupModel& model)
{
    StrainControlSetupDlg dialog(model, m_App.Ui(), m_Frame);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace brascot
