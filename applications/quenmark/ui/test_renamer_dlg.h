#pragma once

#include "quenmark/core/test_renamer.h"

#include <QDialog>

#include <filesystem>

class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace quenmark {

// "Test Renamer": the test's name and a new one. Rename checks the new name
// and plans every move; a plan that cannot go ahead is told the user and the
// dialog stays. The moves themselves are the caller's, once the test is closed.
class TestRenamerDlg final : public QDialog
{
    Q_OBJECT
public:
    TestRenamerDlg(const std::filesystem::path& testFolder, orbisk::UiService& ui, QWidget* parent = nullptr);

    QLineEdit* OldNameEdit() const { return m_OldName; }
    QLineEdit* NewNameEdit() const { return m_NewName; }
    QPushButton* RenameButton() const { return m_Rename; }
    // The checked plan after Rename.
    const TestRenamePlan& GetPlan() const { return m_Plan; }

    void OnRename();

private:
    std::filesystem::path m_TestFolder;
    orbisk::UiService& m_Ui;
    QLineEdit* m_OldName;
    QLineEdit* m_NewName;
    QPushButton* m_Rename;
    TestRenamePlan m_Plan;
};

} // namespace quenmark
