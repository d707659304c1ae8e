#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace brascot {

class ImageScaleModel;

// "Image Scale Calibration", the main frame's modeless tool: the distance
// between the cross-hairs, "Calculate", "Apply" and "Done". The live window
// is given back as it was when the tool closes.
class CImageScaleCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    CImageScaleCalibrationDlg(std::unique_ptr<ImageScaleModel> model, orbisk::UiService& ui,
                              QWidget* parent = nullptr);
    ~CImageScaleCalibrationDlg() override;

    QLineEdit* Distance() const { return m_Distance; }
    QLineEdit* Calculated() const { return m_Calculated; }
    QLineEdit* Previous() const { return m_Previous; }
    QLineEdit* Status() const { return m_Status; }
    QLabel* UnitLabel() const { return m_Unit; }
    QLabel* StepCaption() const { return m_Step; }
    QPushButton* CalculateButton() const { return m_Calculate; }
    QPushButton* ApplyButton() const { return m_Apply; }

private:
    void ShowFields();

    std::unique_ptr<ImageScaleModel> m_Model;
    orbisk::UiService& m_Ui;
    QLineEdit* m_Distance;
    QLineEdit* m_Calculated;
    QLineEdit* m_Previous;
    QLineEdit* m_Status;
    QLabel* m_Unit;
    QLabel* m_Step;
    QPushButton* m_Calculate;
    QPushButton* m_Apply;
};

} // namespace brascot
