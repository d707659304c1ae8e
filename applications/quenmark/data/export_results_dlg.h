#pragma once

#include <QDialog>

#include <filesystem>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace quenmark {

class SavePathChooser;

// Where a results export goes: the export type ("CSV") and the path, proposed
// as the next free "Results<N>" in the default folder. OK accepts the path with
// ".csv" (added unless it is there) once a file in the way may be replaced.
class ExportResultsDlg final : public QDialog
{
    Q_OBJECT
public:
    ExportResultsDlg(const std::filesystem::path& defaultFolder, orbisk::UiService& ui,
                     SavePathChooser& chooser, QWidget* parent = nullptr);

    // The path to export to, after OK.
    std::filesystem::path GetPath() const;

    QComboBox* TypeBox() const { return m_Type; }
    QLineEdit* PathEdit() const { return m_Path; }
    QPushButton* BrowseButton() const { return m_Browse; }

    void OnBrowse();
    void accept() override;

private:
    std::filesystem::path m_DefaultFolder;
    orbisk::UiService& m_Ui;
    SavePathChooser& m_Chooser;
    QComboBox* m_Type;
    QLineEdit* m_Path;
    QPushButton* m_Browse;
};

} // namespace quenmark
