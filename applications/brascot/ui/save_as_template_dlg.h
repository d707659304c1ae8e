#pragma once

#include "brascot/core/brascot_doc.h"
#include "brascot/core/save_template_list.h"

#include <QDialog>
#include <QObject>

#include <filesystem>
#include <optional>

class QLineEdit;
class QListWidget;

namespace orbisk {
class UiService;
}

namespace brascot {

class CBrascotApp;

// "Save Test As Template": the name of the template to save, beside the
// folder's templates that fit the machine (one can be deleted). Save with an
// empty name or one that is no plain file name says so and stays open.
class CSaveAsTemplateDlg : public QDialog
{
    Q_OBJECT
public:
    CSaveAsTemplateDlg(const std::filesystem::path& folder, const TemplateMachine& machine,
                       orbisk::UiService& ui, QWidget* parent);

    QListWidget* Templates() const { return m_Templates; }
    QLineEdit* Folder() const { return m_Folder; }
    QLineEdit* Name() const { return m_Name; }
    TemplateChoice Choice() const;

    void DeleteTemplate();
    void accept() override;

private:
    orbisk::UiService& m_Ui;
    QListWidget* m_Templates;
    QLineEdit* m_Folder;
    QLineEdit* m_Name;
};

// Offers the dialog to the application's "Save As Template" while the frame lives.
class QtTemplateNamePrompt final : public QObject, public TemplateNamePrompt
{
public:
    QtTemplateNamePrompt(CBrascotApp& app, QWidget* frame);
    ~QtTemplateNamePrompt() override;

    std::optional<TemplateChoice> Ask() override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
