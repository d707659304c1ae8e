/*
 * Shows the chosen and the available columns in two lists and passes each button press to the
 * model. Dragging reorders the chosen list in the widget alone, so the model may lag behind. For
 * that reason each action first calls TakeChosenOrder, then changes the model, then has ShowLists
 * rebuild both lists. Accepting also takes the order before the model finishes.
 */
#include "brascot/ui/data_column_chooser_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brascot {

// The model is kept by reference and must outlive the dialog.
CDataColumnChooserDlg::CDataColumnChooserDlg(ColumnChooserModel& model, QWidget* parent)
    : QDialog(parent), m_Model(model)
{
    setWindowTitle("Data Output Column Chooser");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Use These Output Columns", this), 0, 0);
    layout->addWidget(new QLabel("In This Order", this), 1, 0);
    layout->addWidget(new QLabel("Available Output Columns", this), 0, 2);
    m_Chosen = new QListWidget(this);
    m_Chosen->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Chosen->setDragDropMode(QAbstractItemView::InternalMove);
    m_Chosen->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(m_Chosen, 2, 0);
    layout->addWidget(new QLabel("(Or Drag Selections With Mouse)", this), 3, 0);
    m_Available = new QListWidget(this);
    m_Available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_Available, 2, 2);

    auto* buttons = new QVBoxLayout;
    // The action is copied into the connection, so it stays usable after this local helper is
    // gone.
    const auto button = [&](const char* text, auto action) {
        auto* push = new QPushButton(text, this);
        connect(push, &QPushButton::clicked, this, action);
        buttons->addWidget(push);
    };
    button("Add -->", [this] {
        TakeChosenOrder();
        std::vector<int> rows;
        // The rows are collected before ShowLists clears the list and its selection with it.
        for (const QModelIndex& index : m_Available->selectionModel()->selectedRows())
            rows.push_back(index.row());
        m_Model.Add(rows);
        ShowLists(-1);
    });
    button("<-- Remove", [this] {
        TakeChosenOrder();
        m_Model.Remove(m_Chosen->currentRow());
        ShowLists(-1);
    });
    button("Move Up", [this] {
        TakeChosenOrder();
        // The row returned by the model is selected again, so repeated clicks keep moving the same
        // column.
        ShowLists(m_Model.MoveUp(m_Chosen->currentRow()));
    });
    button("Move Down", [this] {
        TakeChosenOrder();
        ShowLists(m_Model.MoveDown(m_Chosen->currentRow()));
    });
    buttons->addStretch();
    layout->addLayout(buttons, 2, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDataColumnChooserDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDataColumnChooserDlg::reject);
    layout->addWidget(box, 4, 0, 1, 3);
    ShowLists(-1);
}

// Searches all nested buttons, OK and Cancel included, and returns null when no text matches
// exactly.
QPushButton* CDataColumnChooserDlg::Button(const QString& text) const
{
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    const auto found =
        std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->text() == text; });
    return found == buttons.end() ? nullptr : *found;
}

// Replaces the model's whole chosen list with the texts in the order now shown.
void CDataColumnChooserDlg::TakeChosenOrder()
{
    std::vector<std::string> texts;
    for (int row = 0; row < m_Chosen->count(); ++row)
        texts.push_back(m_Chosen->item(row)->text().toStdString());
    m_Model.SetChosen(std::move(texts));
}

// Refilling drops the selection, so the row to select is passed in; -1 selects none.
void CDataColumnChooserDlg::ShowLists(int chosenSelection)
{
    const auto fill = [](QListWidget& list, const std::vector<std::string>& texts) {
        list.clear();
        for (const std::string& text : texts)
            list.addItem(QString::fromStdString(text));
    };
    fill(*m_Chosen, m_Model.Chosen());
    fill(*m_Available, m_Model.Available());
    if (chosenSelection >= 0)
        m_Chosen->setCurrentRow(chosenSelection);
}

void CDataColumnChooserDlg::accept()
{
    // Without this a last drag before OK would be lost.
    TakeChosenOrder();
    m_Model.Accept();
    QDialog::accept();
}

} // namespace brascot
