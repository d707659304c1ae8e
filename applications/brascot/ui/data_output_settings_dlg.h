#pragma once

#include "brascot/core/data_output_settings.h"

#include <QDialog>
#include <QObject>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orbisk {
class UiService;
}

namespace brascot {

class CBrascotApp;

// "Data Output Settings": format, the output columns ("Configure"), JPEG
// quality and the "Images" subfolder. The rules are DataOutputSettings'.
class CDataOutputSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CDataOutputSettingsDlg(DataOutputSettings& settings, orbisk::UiService& ui, QWidget* parent = nullptr);

    QRadioButton* Format(int index) const { return index == 0 ? m_TabDelimited : m_CommaDelimited; }
    QLineEdit* Quality() const { return m_Quality; }
    QCheckBox* SubFolder() const { return m_SubFolder; }
    QPushButton* Configure() const { return m_Configure; }

    void accept() override;

private:
    void OnConfigure();

    DataOutputSettings& m_Settings;
    orbisk::UiService& m_Ui;
    QRadioButton* m_TabDelimited = nullptr;
    QRadioButton* m_CommaDelimited = nullptr;
    QLineEdit* m_Quality = nullptr;
    QCheckBox* m_SubFolder = nullptr;
    QPushButton* m_Configure = nullptr;
};

// The document's "Data Output" command asks this dialog. It lives with the
// main frame and offers itself to the application while it does.
class QtDataOutputPrompt final : public QObject, public DataOutputPrompt
{
public:
    QtDataOutputPrompt(CBrascotApp& app, QWidget* frame);
    ~QtDataOutputPrompt() override;
    void Ask(DataOutputSettings& settings) override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
