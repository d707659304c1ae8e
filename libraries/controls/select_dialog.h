#pragma once

#include <QFileDialog>
#include <QStringList>

class QListView;
class QPushButton;

namespace controls {

// The standard file dialog (Qt's own, with its path field, places and
// filters) in which files and folders are chosen together: several at a
// time, confirmed with "Select". A double click opens a folder; Select with a
// folder chosen takes the folder. Select with nothing chosen does nothing.
class CSelectDialog : public QFileDialog
{
    Q_OBJECT
public:
    // `filterName` names the files `nameFilters` match ("*.jpg"); every file
    // can be shown too.
    CSelectDialog(const QString& folder, const QString& filterName, const QStringList& nameFilters,
                  QWidget* parent = nullptr);

    // After Select: the chosen files and folders as full paths, sorted ascending.
    const QStringList& SelectedPaths() const { return m_Selected; }
    QString CurrentFolder() const;
    // A folder that is not there opens the home folder instead.
    void SetCurrentFolder(const QString& folder);
    QListView* View() const;
    QPushButton* SelectButton() const;

    void accept() override;

private:
    QStringList m_Selected;
};

} // namespace controls
