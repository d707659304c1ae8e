#pragma once

#include "brascot/core/load_cell_dialog_context.h"
#include "controls/busy_runner_window.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brascot {

class JogHoldButton;
class LoadCellSpringModel;

// "Load Cell Calibration" by spring: one column per axis with its spring
// constant, preload, zero, jogs and run. Cancel raises the abort flag and
// closes.
class CLoadCellCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    // `context.busy` is the dialog's own.
    CLoadCellCalibrationDlg(LoadCellDialogContext context, QWidget* parent = nullptr);
    ~CLoadCellCalibrationDlg() override;

    LoadCellSpringModel& Model() { return *m_Model; }
    struct AxisControls
    {
        QLineEdit* capacity = nullptr;
        QLineEdit* springConstant = nullptr;
        QLineEdit* preload = nullptr;
        QLineEdit* calculated = nullptr;
        QLineEdit* previous = nullptr;
        QLabel* previousCaption = nullptr;
        QPushButton* run = nullptr;
        QPushButton* zero = nullptr;
        QPushButton* moveToPreload = nullptr;
        JogHoldButton* jogPlus = nullptr;
        JogHoldButton* jogMinus = nullptr;
    };
    const AxisControls& Axis(int axis) const { return m_Axes[axis == 1 ? 1 : 0]; }

    void reject() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* MakeAxisColumn(int axis);
    void ReadFields();
    void ShowFields();

    controls::QtBusyRunner m_Busy;
    std::unique_ptr<LoadCellSpringModel> m_Model;
    std::array<AxisControls, 2> m_Axes;
};

} // namespace brascot
