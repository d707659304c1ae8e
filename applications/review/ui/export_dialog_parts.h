#pragma once

#include "review/image_name_list.h"

#include <QGroupBox>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace review {

// The "Image List" group of the export dialogs: the images to export by
// display name, with "Set" and "Add" taking the review browser's selection,
// "Delete" the selected entries and "Clear" all.
class ImageListGroup final : public QGroupBox
{
    Q_OBJECT
public:
    // `selection` gives the display names selected in the review browser.
    ImageListGroup(ImageNameList::Style style, std::function<std::vector<std::string>()> selection,
                   QWidget* parent = nullptr);

    void OnSet();
    void OnAdd();
    void OnDelete();
    void OnClear();
    const std::vector<std::string>& Names() const { return m_Names.Names(); }
    QListWidget* List() const { return m_List; }

private:
    void Show();

    ImageNameList m_Names;
    std::function<std::vector<std::string>()> m_Selection;
    QListWidget* m_List;
};

// The "Output Filename" group: the path and "Browse", a save dialog that
// asks before it replaces a file.
class OutputFileGroup final : public QGroupBox
{
    Q_OBJECT
public:
    // `filter` as the file dialog takes it ("Avi Files (*.avi)"), `suffix` without a dot.
    OutputFileGroup(QString filter, QString suffix, QWidget* parent = nullptr);

    std::string Path() const;
    void SetPath(const std::string& path);
    QLineEdit* Edit() const { return m_Edit; }
    void OnBrowse();

    // The save dialog: the chosen path, empty when cancelled. Tests replace it.
    std::function<QString()> m_Choose;

private:
    QString m_Filter;
    QString m_Suffix;
    QLineEdit* m_Edit;
};

} // namespace review
