#pragma once

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orbisk {
class UiService;
}

namespace brascot {

class RangeLimitSettingsModel;
class RangeLimitsModel;

// "Range Limit Settings" for one, two or three axes (the model's axis
// count): displacement and force windows per axis. "Apply" writes and stays
// open; "Close" ends the dialog.
class RangeLimitsAxesDlg : public QDialog
{
    Q_OBJECT
public:
    struct AxisControls
    {
        QGroupBox* group = nullptr;
        QGroupBox* displacementGroup = nullptr;
        QLineEdit* displacementMin = nullptr;
        QLineEdit* displacementMax = nullptr;
        QCheckBox* enable = nullptr;
        QGroupBox* forceGroup = nullptr;
        QLineEdit* forceMin = nullptr;
        QLineEdit* forceMax = nullptr;
        QCheckBox* defaultToLoadCell = nullptr;
    };

    RangeLimitsAxesDlg(RangeLimitsModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    const AxisControls& Axis(int n) const { return m_Controls[static_cast<size_t>(n)]; }
    QLineEdit* Status() const { return m_Status; }
    QPushButton* ApplyButton() const { return m_Apply; }

private:
    void ShowAxis(int n);
    void ApplyRules(int n);
    bool ReadFields();
    void OnApply();

    RangeLimitsModel& m_Model;
    orbisk::UiService& m_Ui;
    std::vector<AxisControls> m_Controls;
    QLineEdit* m_Status;
    QPushButton* m_Apply;
};

// The first generation's "Range Limit Settings": X and Y displacement windows
// and symmetric force limits; OK writes and closes.
class CRangeLimitSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    struct AxisControls
    {
        QLabel* displacementCaption = nullptr;
        QLineEdit* displacementMin = nullptr;
        QLineEdit* displacementMax = nullptr;
        QLabel* forceCaption = nullptr;
        QLineEdit* forceMax = nullptr;
        QCheckBox* defaultToLoadCell = nullptr;
    };

    CRangeLimitSettingsDlg(RangeLimitSettingsModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    const AxisControls& Axis(int n) const { return m_Controls[static_cast<size_t>(n)]; }

    void accept() override;

private:
    void ShowAxis(int n);

    RangeLimitSettingsModel& m_Model;
    orbisk::UiService& m_Ui;
    std::array<AxisControls, 2> m_Controls;
};

} // namespace brascot
