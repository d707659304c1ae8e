#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brascot {

class SromProgramModel;

// "Load Cell Settings Programmer": the in-cable memory and the control box
// factors of one sensor channel; the first channel is read on opening.
class CSROMProgramDlg : public QDialog
{
    Q_OBJECT
public:
    CSROMProgramDlg(SromProgramModel& model, QWidget* parent = nullptr);

    QComboBox* Channel() const { return m_Channel; }
    QComboBox* SensorType() const { return m_SensorType; }
    QComboBox* Direction() const { return m_Direction; }
    QCheckBox* Legacy() const { return m_Legacy; }
    QLineEdit* Status() const { return m_Status; }
    // The factor edits in form order: full scale, gauge, load cell factor, no load.
    QLineEdit* Factor(int index) const { return m_Factors[static_cast<size_t>(index)]; }
    QLabel* FactorLabel(int index) const { return m_FactorLabels[static_cast<size_t>(index)]; }
    QLineEdit* SerialNumber() const { return m_Serial; }
    QLineEdit* Excitation() const { return m_Excitation; }
    QLineEdit* SystemFactor() const { return m_SystemFactor; }
    QLineEdit* ForceResolution() const { return m_ForceResolution; }
    QPushButton* ReadButton() const { return m_Read; }
    QPushButton* ProgramButton() const { return m_Program; }
    QPushButton* EraseButton() const { return m_Erase; }

private:
    void ReadFields();
    void ShowFields();
    void ShowLayout();

    SromProgramModel& m_Model;
    bool m_Showing = false;
    QComboBox* m_Channel;
    QComboBox* m_SensorType;
    QLabel* m_SensorTypeLabel;
    QComboBox* m_Direction;
    QLabel* m_DirectionLabel;
    QLabel* m_TypicalNotes;
    QLineEdit* m_Serial;
    std::array<QLineEdit*, 4> m_Factors{};
    std::array<QLabel*, 4> m_FactorLabels{};
    QLineEdit* m_Deflection;
    QGroupBox* m_ControlBox;
    QLineEdit* m_Excitation;
    QLineEdit* m_SystemFactor;
    QLineEdit* m_ForceResolution;
    QCheckBox* m_Legacy;
    QLineEdit* m_Status;
    QPushButton* m_Read;
    QPushButton* m_Program;
    QPushButton* m_Erase;
};

} // namespace brascot
