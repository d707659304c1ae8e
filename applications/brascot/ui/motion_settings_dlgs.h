/*
 * Three Qt dialogs edit motion and compensation settings, each through a model and a UI service
 * held by reference, so both have to outlive the dialog. Widgets are kept as plain pointers and
 * handed out by accessors, which let a caller type into fields and click buttons. Two of the
 * dialogs do their work in accept, on OK; the per-axis one overrides done instead, because it
 * stays open across Apply.
 */
#pragma once

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orbisk {
class UiService;
}

namespace brascot {

class AdvancedSettingsGen1Model;
class AdvancedSettingsModel;
class MotionControlModel;

// "Motion Control Settings" of the second generation: one group per axis and
// the advanced controls. "Apply" stays open; "Done" closes, not while the
// controller is being written.
class MotionControlSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    // Pointers to the widgets of one axis. They own nothing and start out null. K0 belongs to the
    // adaptive algorithm and Kp to PID, so choosing PID enables Kp and disables K0.
    struct AxisControls
    {
        QGroupBox* group = nullptr;
        QLineEdit* velocity = nullptr;
        QLineEdit* acceleration = nullptr;
        QComboBox* source = nullptr;
        QButtonGroup* algorithm = nullptr;
        QRadioButton* adaptive = nullptr;
        QRadioButton* pid = nullptr;
        QLineEdit* k0 = nullptr;
        QLineEdit* kp = nullptr;
        QLineEdit* ki = nullptr;
        QLineEdit* kd = nullptr;
    };

    MotionControlSettingsDlg(MotionControlModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    // The axis must be 0, 1 or 2: the array access does not check it, and the cast turns a
    // negative number into a huge index.
    const AxisControls& Axis(int axis) const { return m_Axes[static_cast<size_t>(axis)]; }
    QCheckBox* EditAdvanced() const { return m_EditAdvanced; }
    QPushButton* ApplyButton() const { return m_Apply; }
    QPushButton* ResetButton() const { return m_Reset; }

    // QDialog sends accept, reject, Escape and the window's close button through here, so one
    // override covers each way of closing.
    void done(int result) override;

private:
    QGroupBox* BuildAxis(int axis);
    void ShowAxis(int axis);
    void ApplyRules();
    bool ReadFields();
    void SetBusy(bool busy);

    MotionControlModel& m_Model;
    orbisk::UiService& m_Ui;
    // There are three entries whatever the machine has. On a one-axis machine the groups of the
    // other two are hidden, yet their fields are still checked on Apply.
    std::array<AxisControls, 3> m_Axes{};
    QCheckBox* m_EditAdvanced = nullptr;
    QGroupBox* m_AdvancedGroup = nullptr;
    QPushButton* m_Reset = nullptr;
    QPushButton* m_Apply = nullptr;
};

// The older "Motion Control Settings" of the first generation and the
// simulated controller. OK applies and closes.
class CAdvancedSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CAdvancedSettingsDlg(AdvancedSettingsGen1Model& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    QLineEdit* Velocity() const { return m_Velocity; }
    QLineEdit* Acceleration() const { return m_Acceleration; }
    QLineEdit* Tolerance() const { return m_Tolerance; }
    QLabel* ToleranceCaption() const { return m_ToleranceCaption; }
    QLineEdit* Ky() const { return m_Ky; }
    QCheckBox* Averaging() const { return m_Averaging; }
    QLineEdit* AveragingPoints() const { return m_AveragingPoints; }

    // Values out of range bring up an error box and leave the dialog open with nothing closed.
    void accept() override;

private:
    AdvancedSettingsGen1Model& m_Model;
    orbisk::UiService& m_Ui;
    // Unlike the pointers of the dialog above, these have no default value, so the constructor
    // must set each one before an accessor reads it.
    QLineEdit* m_AveragingPoints;
    QCheckBox* m_Averaging;
    QLineEdit* m_Segments;
    QLineEdit* m_Kx;
    QLineEdit* m_Ky;
    QLabel* m_ToleranceCaption;
    QLineEdit* m_Tolerance;
    QLineEdit* m_SettlingFrames;
    QLineEdit* m_Velocity;
    QLineEdit* m_Acceleration;
};

// "Advanced Settings": warnings, the dimension prompt and the stiffness
// compensation mode. OK applies and closes.
class AdvancedSettings2Dlg : public QDialog
{
    Q_OBJECT
public:
    AdvancedSettings2Dlg(AdvancedSettingsModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    QCheckBox* ResetWarning() const { return m_ResetWarning; }
    QCheckBox* Enable() const { return m_Enable; }
    QRadioButton* Always() const { return m_Always; }
    QRadioButton* Auto() const { return m_Auto; }
    QLabel* CalibrationNote() const { return m_Note; }
    QPushButton* Help() const { return m_Help; }

    // Stores the compensation mode and posts the factory stiffness command, even when compensation
    // is off.
    void accept() override;

private:
    AdvancedSettingsModel& m_Model;
    QCheckBox* m_ResetWarning;
    QCheckBox* m_ZeroWarning;
    QCheckBox* m_DimensionWarning;
    QCheckBox* m_Enable;
    QRadioButton* m_Always;
    QRadioButton* m_Auto;
    QLabel* m_Note;
    QPushButton* m_Help;
};

} // namespace brascot
