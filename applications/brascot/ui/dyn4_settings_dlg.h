#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace brascot {

class Dyn4SettingsModel;

// "DMM Dyn4 Settings": the drive command, its parameter, "Send Command" and
// the reply. The dialog stays open while a command is under way.
class DMMDyn4SettingsDlg : public QDialog
{
    Q_OBJECT
public:
    DMMDyn4SettingsDlg(Dyn4SettingsModel& model, QWidget* parent = nullptr);

    QComboBox* Command() const { return m_Command; }
    QLineEdit* Parameter() const { return m_Parameter; }
    QLineEdit* Reply() const { return m_Reply; }
    QPushButton* SendButton() const { return m_Send; }

    void done(int result) override;

private:
    Dyn4SettingsModel& m_Model;
    QComboBox* m_Command;
    QLineEdit* m_Parameter;
    QLineEdit* m_Reply;
    QPushButton* m_Send;
};

} // namespace brascot
