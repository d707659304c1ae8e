/*
 * Builds the form that shows a protocol without letting the user change it. The constructor does
 * all the work: it makes the two read-only fields, has the table fill the list's model, measures
 * the columns and puts the widgets into layouts. The filling has to come before the measuring,
 * since column widths are taken from the texts in the model. The dialog itself keeps no reference
 * to the table.
 */
#include "quenmark/data/protocol_dlg.h"

#include "controls/report_ctrl.h"
#include "quenmark/core/protocol_table.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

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
    : QDialog(parent), m_List(new controls::CReportCtrl(nullptr, this)),
      m_Repeats(ReadOnlyField(QString::number(table.GetRepeatCount()), this)),
      m_TotalTime(ReadOnlyField(QString::fromStdString(table.GetTotalTimeText()), this))
{
    setWindowTitle(QStringLiteral("Review Test Protocol"));
    table.FillList(m_List->Model(), scale);
    m_List->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    // A column is at least as wide as its texts: the widths given suit another platform's font.
    int width = 0;
    for (int c = 0; c < m_List->Model().GetColumnCount(); ++c) {
        // The given width is read first because resizeColumnToContents overwrites it. A column
        // given 80 whose text needs 95 ends at 95; one given 120 for the same text stays at 120.
        const int given = m_List->columnWidth(c);
        m_List->resizeColumnToContents(c);
        m_List->setColumnWidth(c, std::max(given, m_List->columnWidth(c)));
        width += m_List->columnWidth(c);
    }
    // The whole table in view where the screen allows; on a narrower one the list scrolls.
    const int whole = width + 2 * m_List->frameWidth() + m_List->verticalHeader()->width();
    // Nine tenths of the available width: a screen 1920 wide leaves 1728, so a table needing 2000
    // gets 1728 as its minimum. With no screen known the whole width is asked for.
    const int room = screen() ? screen()->availableGeometry().width() * 9 / 10 : whole;
    m_List->setMinimumWidth(std::min(whole, room));

    auto* repeats = new QHBoxLayout;
    repeats->addWidget(new QLabel(QStringLiteral("Test Sequence"), this));
    repeats->addWidget(m_Repeats);
    repeats->addWidget(new QLabel(QStringLiteral("Repeats of Entire Sequence "), this));
    repeats->addStretch(1);
    repeats->addWidget(new QLabel(QStringLiteral("Total Time "), this));
    repeats->addWidget(m_TotalTime);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Given the dialog as parent, this layout installs itself there; the row of fields is adopted
    // by addLayout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
    layout->addLayout(repeats);
    layout->addWidget(buttons);
}

} // namespace quenmark
