#pragma once

#include "brascot/core/column_chooser_model.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace brascot {

// "Data Output Column Chooser": the chosen columns in order (dragged with the
// mouse or moved with the buttons) and the columns still available. The rules
// are ColumnChooserModel's; OK hands the chosen order to the model.
class CDataColumnChooserDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDataColumnChooserDlg(ColumnChooserModel& model, QWidget* parent = nullptr);

    QListWidget* ChosenList() const { return m_Chosen; }
    QListWidget* AvailableList() const { return m_Available; }
    QPushButton* Button(const QString& text) const;

    void accept() override;

private:
    // The model takes the chosen list as dragged.
    void TakeChosenOrder();
    void ShowLists(int chosenSelection);

    ColumnChooserModel& m_Model;
    QListWidget* m_Chosen = nullptr;
    QListWidget* m_Available = nullptr;
};

} // namespace brascot
