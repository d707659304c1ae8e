/*
 * Shows a queue of tracking jobs in a table and lets the user scan for, run, delete and cancel
 * them. The queue does the work and reports a row number from the jobs' threads; the report is
 * posted to the GUI thread, where the row is read from the queue again and redrawn. A negative
 * number means that the queue's state changed, which enables or disables the controls. Table rows
 * and queue indices must stay the same, since selections are passed on as indices. Closing during
 * a run first cancels the jobs and waits for the queue to become idle.
 */
#include "review/ui/process_queue_dlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace review {

namespace {

constexpr int kMaxJobsAtOnce = 64;

QColor CellColour(QueuedJobRow::Colour colour)
{
    switch (colour) {
    case QueuedJobRow::Colour::Green:
        return QColor(0, 255, 0);
    case QueuedJobRow::Colour::Yellow:
        return QColor(255, 255, 0);
    case QueuedJobRow::Colour::Red:
        return QColor(255, 0, 0);
    case QueuedJobRow::Colour::None:
        break;
    }
    // An invalid colour stands for "no colour"; ShowRow tests for it.
    return {};
}

} // namespace

CProcessQueueDlg::CProcessQueueDlg(QWidget* parent, const std::filesystem::path& folder,
                                   TrackingImageLoader loadImage)
    : QDialog(parent)
{
    setWindowTitle("Process Queued Tracking Jobs");
    // Closing deletes the dialog, so it has to be created with new and not be touched after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Rows change on the jobs' threads: the table follows on the GUI thread.
    m_Queue = std::make_unique<TrackingQueue>(
        folder,
        [this](int row) {
            // The queued connection posts the call even from the GUI thread, so OnChanged never
            // runs inside a call into the queue.
            QMetaObject::invokeMethod(
                this, [this, row] { OnChanged(row); }, Qt::QueuedConnection);
        },
        std::move(loadImage));

    m_Table = new QTableWidget(0, 4, this);
    m_Table->setHorizontalHeaderLabels({"Job", "Start Time", "Progress", "Elapsed Time"});
    const int widths[] = {200, 100, 100, 100};
    for (int column = 0; column < 4; ++column)
        m_Table->setColumnWidth(column, widths[column]);
    m_Table->setShowGrid(true);
    // Sorting would move table rows away from their queue indices, and the selection would then
    // name other jobs.
    m_Table->setSortingEnabled(false);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_Table->verticalHeader()->hide();
    m_Table->setMinimumWidth(520);

    m_JobsAtOnce = new QSpinBox(this);
    m_JobsAtOnce->setObjectName("jobsAtOnce");
    m_JobsAtOnce->setRange(1, kMaxJobsAtOnce);
    m_JobsAtOnce->setValue(2);

    m_Scan = Button("Scan For Jobs", "scan");
    connect(m_Scan, &QPushButton::clicked, this, &CProcessQueueDlg::Scan);
    m_ProcessAll = Button("Process All", "processAll");
    connect(m_ProcessAll, &QPushButton::clicked, this, [this] {
        // When the queue declines, the controls stay enabled. A report that the run has ended is
        // posted, so it is handled after this handler and cannot be overtaken by the disabling.
        if (m_Queue->ProcessAll(m_JobsAtOnce->value()))
            ShowIdle(false);
    });
    m_ProcessSelected = Button("Process Selected", "processSelected");
    connect(m_ProcessSelected, &QPushButton::clicked, this, [this] {
        if (m_Queue->Process(SelectedRows(), m_JobsAtOnce->value()))
            ShowIdle(false);
    });
    m_Delete = Button("Delete Selected Jobs", "deleteSelected");
    connect(m_Delete, &QPushButton::clicked, this, [this] {
        // Deletion can shift the indices of later jobs, so the whole table is filled again, not
        // just the selected rows.
        m_Queue->DeleteFiles(SelectedRows());
        ShowRows();
    });
    QPushButton* cancel = Button("Cancel", "cancel");
    connect(cancel, &QPushButton::clicked, this, [this] { m_Queue->Cancel(); });
    QPushButton* exit = Button("Exit", "exit");
    connect(exit, &QPushButton::clicked, this, &CProcessQueueDlg::Exit);

    auto* jobs = new QHBoxLayout;
    jobs->addWidget(new QLabel("Process Up To", this));
    jobs->addWidget(m_JobsAtOnce);
    jobs->addWidget(new QLabel("Jobs Simultaneously (for Multi-Core Machines)", this));
    jobs->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_Scan, m_ProcessAll, m_ProcessSelected, m_Delete, cancel, exit})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Table, 1);
    layout->addLayout(jobs);
    layout->addLayout(buttons);
}

CProcessQueueDlg::~CProcessQueueDlg()
{
    // Stops and joins the jobs while the window can still take their last posts.
    m_Queue.reset();
}

QPushButton* CProcessQueueDlg::Button(const char* text, const char* name)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default, and Enter in the spin box could otherwise trigger
    // one.
    button->setAutoDefault(false);
    return button;
}

void CProcessQueueDlg::Scan()
{
    m_Queue->Scan();
    ShowRows();
}

void CProcessQueueDlg::ShowRows()
{
    const std::vector<QueuedJobRow> rows = m_Queue->Rows();
    // Drops the cells but keeps the column headers; ShowRow then creates the items anew.
    m_Table->clearContents();
    m_Table->setRowCount(static_cast<int>(rows.size()));
    for (size_t row = 0; row < rows.size(); ++row)
        ShowRow(static_cast<int>(row), rows[row]);
}

void CProcessQueueDlg::OnChanged(int row)
{
    if (row < 0) {
        // The state is asked for now, not taken from the report, because it may have changed while
        // the call waited.
        ShowIdle(!m_Queue->Busy());
        // The second half of Exit: once the last job has stopped, the postponed close goes
        // through.
        if (m_Exiting && !m_Queue->Busy())
            close();
        return;
    }
    const std::vector<QueuedJobRow> rows = m_Queue->Rows();
    // A posted row can outlive its table: row 5 arriving after a rescan left three rows is
    // dropped.
    if (static_cast<size_t>(row) < rows.size() && row < m_Table->rowCount())
        ShowRow(row, rows[row]);
}

void CProcessQueueDlg::ShowRow(int row, const QueuedJobRow& job)
{
    // The order must match the header labels set in the constructor.
    const std::string texts[] = {job.name, job.startTime, job.progress, job.elapsed};
    for (int column = 0; column < 4; ++column) {
        QTableWidgetItem* item = m_Table->item(row, column);
        // Items are made on first display and reused afterwards, so progress updates only change
        // their text.
        if (!item) {
            item = new QTableWidgetItem;
            m_Table->setItem(row, column, item);
        }
        item->setText(QString::fromStdString(texts[column]));
    }
    const QColor colour = CellColour(job.colour);
    // A default brush has no fill, so a job that lost its colour gets the table's own background
    // back.
    m_Table->item(row, 0)->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
}

// Cancel and Exit are left out on purpose of use: they stay available while jobs run.
void CProcessQueueDlg::ShowIdle(bool idle)
{
    // Rows are addressed by index: no rescan or deletion while jobs hold them.
    for (QWidget* widget : {static_cast<QWidget*>(m_Scan), static_cast<QWidget*>(m_ProcessAll),
                            static_cast<QWidget*>(m_ProcessSelected), static_cast<QWidget*>(m_Delete),
                            static_cast<QWidget*>(m_JobsAtOnce)})
        widget->setEnabled(idle);
}

std::vector<int> CProcessQueueDlg::SelectedRows() const
{
    // The set puts the rows in ascending order without duplicates: selecting 4, 1 and 2 gives 1,
    // 2, 4. No selection gives an empty list.
    std::set<int> rows;
    for (const QModelIndex& index : m_Table->selectionModel()->selectedRows())
        rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

void CProcessQueueDlg::Exit()
{
    // Set before cancelling, so that the queue's later idle report finds it and closes the window.
    m_Exiting = true;
    m_Queue->Cancel();
    if (!m_Queue->Busy()) {
        close();
        return;
    }
    // Each job stops after its current point; the window closes when the last has.
    if (!m_Stopping) {
        // A range of 0 to 0 shows a busy indicator without a percentage. It is created once,
        // although closeEvent can bring control here again.
        m_Stopping = new QProgressDialog("Stopping the tracking jobs...", QString(), 0, 0, this);
        m_Stopping->setWindowTitle(windowTitle());
        m_Stopping->setMinimumDuration(0);
        m_Stopping->setCancelButton(nullptr);
        m_Stopping->show();
    }
    setEnabled(false);
}

void CProcessQueueDlg::closeEvent(QCloseEvent* event)
{
    // Accepting the close would delete the dialog during a run, so it is refused and handed to
    // Exit. The two do not loop: Exit calls close only when the queue is idle.
    if (m_Queue->Busy()) {
        event->ignore();
        Exit();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace review
