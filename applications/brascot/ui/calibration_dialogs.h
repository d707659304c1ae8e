#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace brascot {

class JogHoldButton;
class SystemCompensationModel;
class ZeroPositionModel;

// "System Stiffness Compensation": zero, jog, run and watch the result.
// Cancel only stops a running measurement; OK closes.
class CSystemCompensationDlg : public QDialog
{
    Q_OBJECT
public:
    CSystemCompensationDlg(SystemCompensationModel& model, QWidget* parent = nullptr);

    QPushButton* ZeroButton() const { return m_Zero; }
    QPushButton* RunButton() const { return m_Run; }
    QLineEdit* StatusField() const { return m_Status; }
    JogHoldButton* JogInButton() const { return m_JogIn; }
    JogHoldButton* JogOutButton() const { return m_JogOut; }

    void accept() override;
    void reject() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ShowFields();

    SystemCompensationModel& m_Model;
    QSpinBox* m_Speed;
    QPushButton* m_Zero;
    QPushButton* m_Run;
    QLineEdit* m_Status;
    JogHoldButton* m_JogIn;
    JogHoldButton* m_JogOut;
};

// "Zero Position Calibration": the spring length, zero, jog and run; the
// dialog ends with 1 once the calibration is over.
class CZeroPosCalibrateDlg : public QDialog
{
    Q_OBJECT
public:
    CZeroPosCalibrateDlg(ZeroPositionModel& model, QWidget* parent = nullptr);

    QLineEdit* SpringLength() const { return m_SpringLength; }
    QPushButton* RunButton() const { return m_Run; }
    JogHoldButton* JogInButton() const { return m_JogIn; }
    JogHoldButton* JogOutButton() const { return m_JogOut; }
    QLabel* Picture() const { return m_Picture; }

    void reject() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    ZeroPositionModel& m_Model;
    QLineEdit* m_SpringLength;
    QPushButton* m_Run;
    JogHoldButton* m_JogIn;
    JogHoldButton* m_JogOut;
    QLabel* m_Picture;
};

} // namespace brascot
