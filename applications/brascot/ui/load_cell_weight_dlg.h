#pragma once

#include "brascot/core/load_cell_dialog_context.h"
#include "controls/busy_runner_window.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace controls {
class CReportCtrl;
}

namespace brascot {

class JogHoldButton;
class LoadCellWeightModel;

// "Load Cell Calibration (Free Weights)": read hung weights, fit, apply. Ends
// with OK after a factor was applied or after "Done"; it cannot close while
// the controller is busy with its work.
class CLoadCellCalibrationWeightDlg : public QDialog
{
    Q_OBJECT
public:
    // `context.busy` is the dialog's own.
    CLoadCellCalibrationWeightDlg(LoadCellDialogContext context, QWidget* parent = nullptr);
    ~CLoadCellCalibrationWeightDlg() override;

    LoadCellWeightModel& Model() { return *m_Model; }
    QComboBox* AxisCombo() const { return m_Axis; }
    QComboBox* UnitCombo() const { return m_Unit; }
    QLineEdit* WeightEntry() const { return m_Weight; }
    QLabel* WeightLabel() const { return m_WeightLabel; }
    QLineEdit* FullScale() const { return m_FullScale; }
    controls::CReportCtrl* Readings() const { return m_Readings; }
    QLineEdit* Calculated() const { return m_Calculated; }
    QLineEdit* RSquared() const { return m_RSquared; }
    QLineEdit* FactoryFactor() const { return m_Factory; }
    QLineEdit* CurrentFactor() const { return m_Current; }
    QPushButton* Button(const QString& text) const;

    void reject() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ShowFields();
    void ReadFields();

    controls::QtBusyRunner m_Busy;
    std::unique_ptr<LoadCellWeightModel> m_Model;
    QComboBox* m_Axis;
    QComboBox* m_Unit;
    QLineEdit* m_Weight;
    QLabel* m_WeightLabel;
    QLabel* m_FullScaleLabel;
    QLineEdit* m_FullScale;
    controls::CReportCtrl* m_Readings;
    QLineEdit* m_Calculated;
    QLineEdit* m_RSquared;
    QLineEdit* m_Factory;
    QLineEdit* m_Current;
    QLineEdit* m_Serial;
    QSpinBox* m_JogSpeed;
    JogHoldButton* m_JogUp;
    JogHoldButton* m_JogDown;
    QLabel* m_Note;
    QLabel* m_FactorUnit;
};

} // namespace brascot
