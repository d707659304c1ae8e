#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace brascot {

class StrainControlSetupModel;

// "Strain Control from Image Tracking", before a run that controls strain
// from the markers: the field reduced or restored, the camera and the
// markers optimised, the markers' quality. "Proceed with Test" accepts; "Back
// to Setup" takes the markers off the live video.
class StrainControlSetupDlg : public QDialog
{
    Q_OBJECT
public:
    StrainControlSetupDlg(StrainControlSetupModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    QLineEdit* Reduction() const { return m_Reduction; }
    QPushButton* ApplyButton() const { return m_Apply; }
    QPushButton* UndoButton() const { return m_Undo; }
    QPushButton* OptimizeCameraButton() const { return m_OptimizeCamera; }
    QPushButton* OptimizePointsButton() const { return m_OptimizePoints; }
    QLineEdit* Gain() const { return m_Gain; }
    QLineEdit* Exposure() const { return m_Exposure; }
    QLabel* Quality() const { return m_Quality; }

    // Not while the camera is being optimised.
    void reject() override;

private:
    void ShowValues();

    StrainControlSetupModel& m_Model;
    orbisk::UiService& m_Ui;
    QLineEdit* m_Reduction;
    QPushButton* m_Apply;
    QPushButton* m_Undo;
    QPushButton* m_OptimizeCamera;
    QPushButton* m_OptimizePoints;
    QLineEdit* m_Gain;
    QLineEdit* m_Exposure;
    QLabel* m_Quality;
    bool m_OptimizingCamera = false;
};

} // namespace brascot
