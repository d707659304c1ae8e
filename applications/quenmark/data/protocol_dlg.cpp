#include "quenmark/data/protocol_dlg.h"

#include "quenmark/core/protocol_table.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quenmark {

namespace {

QLineEdit* ReadOnlyField(const QString& text, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    return field;
}

} // namespace

ProtocolDlg::ProtocolDlg(const ProtocolTable& table, double scale, QWidget* parent)
    : QDialog(parent), m_Table(new QTableWidget(this)),
      m_Repeats(ReadOnlyField(QString::number(table.GetRepeatCount()), this)),
      m_TotalTime(ReadOnlyField(QString::fromStdString(table.GetTotalTimeText()), this))
{
    setWindowTitle(QStringLiteral("Review Test Protocol"));
    const std::vector<ProtocolColumn> columns = table.Columns(scale);
    m_Table->setColumnCount(static_cast<int>(columns.size()));
    m_Table->setRowCount(table.GetRowCount());
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->setShowGrid(true);
    m_Table->setSortingEnabled(false);
    m_Table->verticalHeader()->hide();
    m_Table->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    int width = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        m_Table->setHorizontalHeaderItem(static_cast<int>(c),
                                         new QTableWidgetItem(QString::fromStdString(columns[c].title)));
        m_Table->setColumnWidth(static_cast<int>(c), columns[c].width);
        width += columns[c].width;
    }
    for (int set = 0; set < table.GetRowCount(); ++set) {
        const std::vector<std::string> cells = table.FillRow(set);
        for (size_t c = 0; c < cells.size(); ++c)
            m_Table->setItem(set, static_cast<int>(c),
                             new QTableWidgetItem(QString::fromStdString(cells[c])));
    }
    m_Table->setMinimumWidth(width + 4);

    auto* repeats = new QHBoxLayout;
    repeats->addWidget(new QLabel(QStringLiteral("Test Sequence"), this));
    repeats->addWidget(m_Repeats);
    repeats->addWidget(new QLabel(QStringLiteral("Repeats of Entire Sequence "), this));
    repeats->addStretch(1);
    repeats->addWidget(new QLabel(QStringLiteral("Total Time "), this));
    repeats->addWidget(m_TotalTime);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Table);
    layout->addLayout(repeats);
    layout->addWidget(buttons);
}

} // namespace quenmark
