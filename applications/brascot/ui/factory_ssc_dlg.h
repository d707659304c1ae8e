#pragma once

#include "brascot/core/factory_ssc_model.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace brascot {

class JogHoldButton;

// "Factory System Stiffness Compensation Calibration": the numbered steps of
// the procedure over FactorySscModel, with the jogs of axis 0. "Stop" cuts
// the running step short; closing waits until the controller's settings are
// back.
class FactorySSCCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    FactorySSCCalibrationDlg(FactorySscModel& model, QWidget* parent = nullptr);
    ~FactorySSCCalibrationDlg() override;

    // The button of a step, by its text in the step's group ("Run" twice:
    // use Button(FactorySscModel::Button)).
    QPushButton* Button(FactorySscModel::Button button) const { return m_Buttons[button]; }
    QPushButton* ZeroButton() const { return m_Zero; }
    QPushButton* SmallLoadButton() const { return m_SmallLoad; }
    QPushButton* ZeroLoadButton() const { return m_ZeroLoad; }
    QPushButton* StopButton() const { return m_Stop; }
    QLineEdit* SensorStatus() const { return m_SensorStatus; }
    QLineEdit* Status() const { return m_Status; }
    QLineEdit* Deflection() const { return m_Deflection; }
    JogHoldButton* JogOut() const { return m_JogOut; }
    JogHoldButton* JogIn() const { return m_JogIn; }

    void done(int code) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* AddButton(const QString& text, std::function<void()> handler);
    void ReadFields();
    void ShowFields();

    FactorySscModel& m_Model;
    std::array<QPushButton*, FactorySscModel::kButtonCount> m_Buttons{};
    QPushButton* m_Zero = nullptr;
    QPushButton* m_SmallLoad = nullptr;
    QPushButton* m_ZeroLoad = nullptr;
    QPushButton* m_Stop = nullptr;
    QLineEdit* m_SensorStatus = nullptr;
    QLineEdit* m_Status = nullptr;
    QLineEdit* m_Deflection = nullptr;
    QSpinBox* m_JogSpeed = nullptr;
    JogHoldButton* m_JogOut = nullptr;
    JogHoldButton* m_JogIn = nullptr;
    // A close waits for the model; the code it ends with.
    std::optional<int> m_Closing;
};

} // namespace brascot
