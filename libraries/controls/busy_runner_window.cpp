#include "controls/busy_runner_window.h"

#include "controls/progress_wnd.h"

namespace controls {

QtBusyRunner::QtBusyRunner(QWidget* parent, QString title, CancelAnswers cancelAnswers)
    : m_Parent(parent), m_Title(std::move(title)), m_CancelAnswers(cancelAnswers)
{
}

QtBusyRunner::~QtBusyRunner()
{
    CancelAll();
    JoinAll();
}

void QtBusyRunner::CancelAll()
{
    for (Worker& worker : m_Workers)
        *worker.cancel = true;
}

void QtBusyRunner::JoinAll()
{
    for (Worker& worker : m_Workers)
        if (worker.thread.joinable())
            worker.thread.join();
    m_Workers.clear();
}

void QtBusyRunner::JoinFinished()
{
    std::erase_if(m_Workers, [](Worker& worker) {
        if (!*worker.finished)
            return false;
        worker.thread.join();
        return true;
    });
}

void QtBusyRunner::Run(const std::string& text, std::function<bool(const std::atomic<bool>& cancel)> work,
                       std::function<void(bool ok, bool cancelled)> done)
{
    JoinFinished();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // `done` runs once: at Cancel when the owner wants control back at once, else when the work ends.
    auto answered = std::make_shared<bool>(false);
    auto finish = std::make_shared<std::function<void(bool, bool)>>(std::move(done));
    QPointer<CProgressWnd> progress = new CProgressWnd(m_Parent, m_Title);
    progress->SetText(QString::fromStdString(text));
    const bool answerAtOnce = m_CancelAnswers == CancelAnswers::AtOnce;
    // The program's window takes no input meanwhile. When the owner waits for the work,
    // it stays disabled after Cancel until the work has ended, so nothing new starts
    // on a machine still being let go.
    QPointer<QWidget> blocked;
    if (answerAtOnce) {
        progress->MakeModal();
    } else if (m_Parent && m_Parent->window()->isEnabled()) {
        blocked = m_Parent->window();
        blocked->setEnabled(false);
        progress->setEnabled(true);
    }
    QObject::connect(progress, &CProgressWnd::cancelled, progress, [cancel, answered, finish, answerAtOnce] {
        *cancel = true;
        if (answerAtOnce && !*answered) {
            *answered = true;
            (*finish)(false, true);
        }
    });
    ++m_Running;
    std::thread thread([this, work = std::move(work), cancel, finished, answered, finish, progress, blocked] {
        const bool ok = work(*cancel);
        QMetaObject::invokeMethod(
            &m_Ends,
            [this, ok, cancel, answered, finish, progress, blocked] {
                if (progress) {
                    progress->DestroyWindow();
                    progress->deleteLater();
                }
                if (blocked)
                    blocked->setEnabled(true);
                if (!*answered) {
                    *answered = true;
                    (*finish)(ok, *cancel);
                }
                --m_Running;
            },
            Qt::QueuedConnection);
        *finished = true;
    });
    m_Workers.push_back({std::move(thread), cancel, finished});
}

} // namespace controls
