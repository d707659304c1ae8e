#include "quenmark/data/chart_filter_table.h"

#include "orbisk-qt/image_painter.h"
#include "quenmark/controls/grid_ctrl.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

namespace quenmark {

namespace {

using Rows = ChartFilterRows;

QIcon SwatchIcon(ColorRef colour)
{
    QPixmap swatch(14, 14);
    swatch.fill(orbisk::ToQColor(colour));
    return QIcon(swatch);
}

} // namespace

ChartFilterTable::ChartFilterTable(CGridCtrl& grid, ChartFilterRows& rows, QObject* parent)
    : QObject(parent), m_Grid(grid), m_Rows(rows)
{
    m_Grid.Settings().editable = false;
    m_Grid.Settings().headerSort = false;
    m_Grid.Settings().gridBackground = Rgb(250, 250, 250);
    // A click selects the whole row; Ctrl adds rows, Shift extends.
    m_Grid.Settings().listMode = true;
    Show();
}

void ChartFilterTable::Show()
{
    m_Grid.Settings().allowDraw = false;
    m_Grid.SetColumnCount(Rows::kColumnCount);
    m_Grid.SetRowCount(m_Rows.GetRowCount());
    m_Grid.SetFixedRowCount(1);
    for (int col = 0; col < Rows::kColumnCount; ++col)
        m_Grid.SetItemText(0, col, Rows::Headings()[static_cast<size_t>(col)]);
    for (int row = 1; row < m_Rows.GetRowCount(); ++row)
        m_Grid.SetItemText(row, Rows::kKeyColumn, FormatFilterLine(m_Rows.GetFilter(row)));
    for (const auto& [column, width] : {std::pair{Rows::kVisibleColumn, 60}, std::pair{Rows::kSetColumn, 110},
                                        std::pair{Rows::kCycleColumn, 70}, std::pair{Rows::kPhaseColumn, 95},
                                        std::pair{Rows::kOptionsColumn, 70}})
        m_Grid.SetColumnWidth(column, width);
    m_Grid.SetColumnWidth(Rows::kKeyColumn, 0);
    m_Grid.SetColumnWidth(Rows::kRepeatColumn, m_Rows.IsRepeatHidden() ? 0 : kRepeatWidth);
    m_Grid.Settings().allowDraw = true;
    m_Grid.Refresh();
    // The view drops its cell widgets whenever the grid changes shape.
    for (int row = 1; row < m_Rows.GetRowCount(); ++row)
        PlaceRowWidgets(row);
}

QWidget* ChartFilterTable::CellWidget(int row, int column) const
{
    if (row < 1 || row >= m_Rows.GetRowCount())
        return nullptr;
    QTableView* view = m_Grid.View();
    return view->indexWidget(view->model()->index(row - 1, column));
}

QCheckBox* ChartFilterTable::VisibleBox(int row) const
{
    return qobject_cast<QCheckBox*>(CellWidget(row, Rows::kVisibleColumn));
}

QComboBox* ChartFilterTable::ChoiceBox(int row, int column) const
{
    return qobject_cast<QComboBox*>(CellWidget(row, column));
}

QPushButton* ChartFilterTable::OptionsButton(int row) const
{
    return qobject_cast<QPushButton*>(CellWidget(row, Rows::kOptionsColumn));
}

bool ChartFilterTable::IsEditing() const
{
    for (int row = 1; row < m_Rows.GetRowCount(); ++row)
        for (int column : {Rows::kSetColumn, Rows::kCycleColumn, Rows::kPhaseColumn, Rows::kRepeatColumn})
            if (QComboBox* box = ChoiceBox(row, column); box && box->view()->isVisible())
                return true;
    return false;
}

std::set<int> ChartFilterTable::SelectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex& index : m_Grid.View()->selectionModel()->selectedIndexes())
        rows.insert(index.row() + 1);
    return rows;
}

bool ChartFilterTable::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const int row = watched->property("filterRow").toInt();
        QItemSelectionModel* selection = m_Grid.View()->selectionModel();
        const auto flags = QApplication::keyboardModifiers() & Qt::ControlModifier
                               ? QItemSelectionModel::Select
                               : QItemSelectionModel::ClearAndSelect;
        selection->select(m_Grid.View()->model()->index(row - 1, 0), flags | QItemSelectionModel::Rows);
    }
    return QObject::eventFilter(watched, event);
}

void ChartFilterTable::PlaceRowWidgets(int row)
{
    QTableView* view = m_Grid.View();
    QAbstractItemModel* model = view->model();
    const auto watch = [this, row](QWidget* widget) {
        widget->setProperty("filterRow", row);
        widget->installEventFilter(this);
    };

    auto* visible = new QCheckBox;
    visible->setIcon(SwatchIcon(m_Rows.GetSwatch(row)));
    visible->setChecked(m_Rows.GetFilter(row).visible);
    connect(visible, &QCheckBox::toggled, this, [this, row](bool checked) {
        m_Rows.SetVisible(row, checked);
        emit filterChanged(row);
    });
    watch(visible);
    view->setIndexWidget(model->index(row - 1, Rows::kVisibleColumn), visible);

    for (int column : {Rows::kSetColumn, Rows::kCycleColumn, Rows::kPhaseColumn, Rows::kRepeatColumn}) {
        auto* box = new QComboBox;
        watch(box);
        view->setIndexWidget(model->index(row - 1, column), box);
        FillChoices(row, column);
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, row, column](int index) { OnChosen(row, column, index); });
    }

    auto* options = new QPushButton(QStringLiteral("    . . .    "));
    watch(options);
    connect(options, &QPushButton::clicked, this, [this, row] { emit optionsRequested(row); });
    view->setIndexWidget(model->index(row - 1, Rows::kOptionsColumn), options);
}

void ChartFilterTable::FillChoices(int row, int column)
{
    QComboBox* box = ChoiceBox(row, column);
    if (!box)
        return;
    const QSignalBlocker quiet(box);
    box->clear();
    for (const std::string& option : m_Rows.GetRowOptions(row, column))
        box->addItem(QString::fromStdString(option));
    box->setCurrentIndex(box->findText(QString::fromStdString(m_Rows.GetText(row, column))));
}

void ChartFilterTable::OnChosen(int row, int column, int index)
{
    const std::vector<std::string>& options = m_Rows.GetRowOptions(row, column);
    if (index < 0 || static_cast<size_t>(index) >= options.size())
        return;
    if (column == Rows::kSetColumn) {
        if (m_Rows.OnSetChosen(index, row) != 0)
            return;
        for (int narrowed : {Rows::kCycleColumn, Rows::kPhaseColumn, Rows::kRepeatColumn})
            FillChoices(row, narrowed);
    } else {
        m_Rows.SetText(row, column, options[static_cast<size_t>(index)]);
    }
    m_Grid.SetItemText(row, Rows::kKeyColumn, FormatFilterLine(m_Rows.GetFilter(row)));
    emit filterChanged(row);
}

} // namespace quenmark
