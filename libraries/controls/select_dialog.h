#pragma once

#include <QDialog>
#include <QStringList>

class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;

namespace controls {

// A file dialog in which files and folders are chosen together: a list of the
// current folder's folders and of the files that match the filters, several at
// a time, confirmed with "Select". A double click opens a folder; "Up" goes to
// the folder above. Select with nothing chosen does nothing.
class CSelectDialog : public QDialog
{
    Q_OBJECT
public:
    CSelectDialog(const QString& folder, const QStringList& nameFilters, QWidget* parent = nullptr);

    // After Select: the chosen files and folders as full paths, sorted ascending.
    const QStringList& SelectedPaths() const { return m_Selected; }
    QString CurrentFolder() const;
    void SetCurrentFolder(const QString& folder);
    QListView* View() const { return m_View; }
    QPushButton* SelectButton() const { return m_Select; }

    void accept() override;

private:
    QFileSystemModel* m_Model;
    QListView* m_View;
    QLabel* m_Location;
    QPushButton* m_Select;
    QStringList m_Selected;
};

} // namespace controls
