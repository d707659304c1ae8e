#pragma once

#include "review/tracking_queue.h"

#include <QDialog>

#include <filesystem>
#include <memory>

class QProgressDialog;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace review {

// "Process Queued Tracking Jobs": lists the set files of the queue folder and
// runs them on TrackingQueue's workers, each row showing its job's start
// time, progress and elapsed time, its name cell coloured by the job's state.
// Exit stops the jobs, showing that it waits, and closes once they have
// ended. Modeless; deletes itself when closed.
class CProcessQueueDlg : public QDialog
{
    Q_OBJECT
public:
    CProcessQueueDlg(QWidget* parent, const std::filesystem::path& folder,
                     TrackingImageLoader loadImage = {});
    ~CProcessQueueDlg() override;

    QTableWidget* Table() const { return m_Table; }
    TrackingQueue& Queue() { return *m_Queue; }

    void Scan();
    void Exit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* Button(const char* text, const char* name);
    void ShowRows();
    void OnChanged(int row);
    void ShowRow(int row, const QueuedJobRow& job);
    void ShowIdle(bool idle);
    std::vector<int> SelectedRows() const;

    std::unique_ptr<TrackingQueue> m_Queue;
    QTableWidget* m_Table = nullptr;
    QSpinBox* m_JobsAtOnce = nullptr;
    QPushButton* m_Scan = nullptr;
    QPushButton* m_ProcessAll = nullptr;
    QPushButton* m_ProcessSelected = nullptr;
    QPushButton* m_Delete = nullptr;
    QProgressDialog* m_Stopping = nullptr;
    bool m_Exiting = false;
};

} // namespace review
