#pragma once

#include "brascot/core/setup_prompts.h"

#include <QColor>
#include <QDialog>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace controls {
class CColorButton;
}

namespace brascot {

class CBrascotApp;

// "Sign Conventions": a group of two radios per present axis; OK stores the signs.
class SignConventionDlg : public QDialog
{
    Q_OBJECT
public:
    SignConventionDlg(SignConventionModel& model, QWidget* parent = nullptr);

    struct AxisRadios
    {
        QGroupBox* group;
        QRadioButton* positive;
        QRadioButton* negative;
    };
    const std::vector<AxisRadios>& Axes() const { return m_Axes; }

    void accept() override;

private:
    SignConventionModel& m_Model;
    std::vector<AxisRadios> m_Axes;
};

// "Sylvaran Physical Setup": the setup the machine is built as; "Apply" closes.
class CSylvaranMode : public QDialog
{
    Q_OBJECT
public:
    explicit CSylvaranMode(int mode, QWidget* parent = nullptr);
    // 0 "Setup with Load Cell", 1 "Setup with Spring"; -1 none chosen.
    int Mode() const;
    QRadioButton* LoadCell() const { return m_LoadCell; }
    QRadioButton* Spring() const { return m_Spring; }

private:
    QRadioButton* m_LoadCell;
    QRadioButton* m_Spring;
};

// "Temperature not within Setpoint Tolerance": "Yes" or "No", with the box
// that turns the test's temperature warnings off.
class CTempWarningDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CTempWarningDlg(QWidget* parent = nullptr);
    QCheckBox* DoNotShowAgain() const { return m_DoNotShowAgain; }

private:
    QCheckBox* m_DoNotShowAgain;
};

// "Strain Control from Image Tracking Settings": the tracking points' colour
// and the start-up message, edited in place on OK.
class CStrainControlSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    // `chooseColor` stands for the colour dialog (the standard one when empty).
    CStrainControlSettingsDlg(StrainControlSettings& settings, QWidget* parent = nullptr,
                              std::function<std::optional<QColor>(const QColor&)> chooseColor = {});
    controls::CColorButton* ColorButton() const { return m_ColorButton; }
    QCheckBox* DoNotShow() const { return m_DoNotShow; }

    void accept() override;

private:
    StrainControlSettings& m_Settings;
    QColor m_Color;
    std::function<std::optional<QColor>(const QColor&)> m_ChooseColor;
    controls::CColorButton* m_ColorButton;
    QCheckBox* m_DoNotShow;
};

// The set-up dialogs, offered to the application while the main frame lives.
class QtSetupPrompts final : public QObject, public SetupPrompts
{
public:
    QtSetupPrompts(CBrascotApp& app, QWidget* frame);
    ~QtSetupPrompts() override;
    bool EditSignConventions(SignConventionModel& model) override;
    bool AskSylvaranMode(int& mode) override;
    bool EditStrainControlSettings(StrainControlSettings& settings) override;
    bool AskTemperatureWarning(bool& turnWarningsOff) override;
    bool SetUpStrainControl(StrainControlSetupModel& model) override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
