#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace brascot {

class NewTestModel;

// "Create Test From Template": the test's name, the folder that will hold it
// and the template it starts from. The rules are NewTestModel's; the dialog
// shows its fields and reads them back before each action.
class CNewTestDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNewTestDlg(NewTestModel& model, QWidget* parent = nullptr);

    QLineEdit* HardwareType() const { return m_HardwareType; }
    QComboBox* TemplateList() const { return m_Templates; }
    QLineEdit* TestName() const { return m_TestName; }
    QLineEdit* DataFolder() const { return m_DataFolder; }
    QLineEdit* TemplateFolder() const { return m_TemplateFolder; }
    QPushButton* BrowseData() const { return m_BrowseData; }
    QPushButton* BrowseTemplates() const { return m_BrowseTemplates; }
    QPushButton* StartWithoutTemplate() const { return m_WithoutTemplate; }

    void accept() override;

private:
    void ReadFields();
    void ShowFields();
    void ShowTemplates();
    void OnBrowseData();
    void OnBrowseTemplates();
    void OnTemplateFolderEdited();
    void OnStartWithoutTemplate();

    NewTestModel& m_Model;
    QLineEdit* m_HardwareType;
    QComboBox* m_Templates;
    QLineEdit* m_TestName;
    QLineEdit* m_DataFolder;
    QLineEdit* m_TemplateFolder;
    QPushButton* m_BrowseData;
    QPushButton* m_BrowseTemplates;
    QPushButton* m_WithoutTemplate;
};

} // namespace brascot
