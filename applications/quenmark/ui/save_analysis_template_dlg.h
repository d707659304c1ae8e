#pragma once

#include "quenmark/core/analysis_template_choice.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace quenmark {

// "Save Analysis Template" (in load mode "Load Template File"): the name of
// a saved analysis set-up beside the list of those saved, one of which can be
// deleted. In load mode the name comes from the list only.
class SaveAnalysisTemplateDlg final : public QDialog
{
    Q_OBJECT
public:
    SaveAnalysisTemplateDlg(AnalysisTemplateChoice choice, orbisk::UiService& ui, QWidget* parent = nullptr);

    // The name OK took; empty unless OK took one.
    std::string GetTemplateName() const { return m_Chosen; }

    QListWidget* Templates() const { return m_Templates; }
    QLineEdit* Name() const { return m_Name; }
    QLineEdit* Folder() const { return m_Folder; }
    QPushButton* OkButton() const { return m_Ok; }
    QPushButton* DeleteButton() const { return m_Delete; }

    void OnSelChangeTemplateList();
    // Asks first; deletes both files of the selected entry and the entry.
    void OnDeleteTemplate();
    void accept() override;

private:
    AnalysisTemplateChoice m_Choice;
    orbisk::UiService& m_Ui;
    std::string m_Chosen;
    QListWidget* m_Templates;
    QLineEdit* m_Name;
    QLineEdit* m_Folder;
    QPushButton* m_Ok;
    QPushButton* m_Delete;
};

} // namespace quenmark
