#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orbisk {
class UiService;
}

namespace brascot {

class PreloadSettingsModel;

// "Move to Specified Load" of the planar biaxial and uniaxial machines: the
// preload values of X and Y; OK keeps them when the load cells can take the
// loads, and the document then has the loop run the preload.
class CMoveToLoadDlg : public QDialog
{
    Q_OBJECT
public:
    CMoveToLoadDlg(PreloadSettingsModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    QCheckBox* XApply() const { return m_XApply; }
    QCheckBox* YApply() const { return m_YApply; }
    QLineEdit* XLoad() const { return m_XLoad; }
    QLineEdit* YLoad() const { return m_YLoad; }
    QLineEdit* XMaximum() const { return m_XMaximum; }
    QLineEdit* YMaximum() const { return m_YMaximum; }
    QLineEdit* Timeout() const { return m_Timeout; }
    QLabel* LoadLabel() const { return m_LoadLabel; }
    QLabel* UnitLabel() const { return m_UnitLabel; }
    QGroupBox* YDirection() const { return m_YDirection; }

    void accept() override;

private:
    PreloadSettingsModel& m_Model;
    orbisk::UiService& m_Ui;
    QCheckBox* m_XApply;
    QCheckBox* m_YApply;
    QLineEdit* m_XLoad;
    QLineEdit* m_YLoad;
    QLineEdit* m_XMaximum;
    QLineEdit* m_YMaximum;
    QLineEdit* m_Timeout;
    QLabel* m_LoadLabel;
    QLabel* m_UnitLabel;
    QGroupBox* m_YDirection;
};

} // namespace brascot
