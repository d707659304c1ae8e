#include "controls/busy_runner_window.h"

#include "controls/progress_wnd.h"

#include <algorithm>
#include <memory>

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

void QtBusyRunner::CancelForProgramEnd()
{
    for (Worker& worker : m_Workers)
        if (worker.atEnd == orbisk::BusyAtEnd::Cancel)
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

namespace {

// The steps a worker counts, shown in the progress window: the counts are
// atomics, and a step posts an update to the GUI thread only when none is on
// its way, however many threads step at once.
class WindowProgress final : public orbisk::BusyProgress, public std::enable_shared_from_this<WindowProgress>
{
public:
    WindowProgress(QObject& context, QPointer<CProgressWnd> window)
        : m_Context(context), m_Window(std::move(window))
    {
    }
    void SetSteps(int total) override
    {
        m_Total = total;
        Post();
    }
    void Step() override
    {
        ++m_Done;
        Post();
    }

private:
    void Post()
    {
        if (m_Posted.exchange(true))
            return;
        QMetaObject::invokeMethod(
            &m_Context,
            [self = shared_from_this()] {
                self->m_Posted = false;
                CProgressWnd* window = self->m_Window;
                if (!window || window->IsDestroyed() || self->m_Total <= 0)
                    return;
                window->SetRange(0, self->m_Total);
                window->SetPos(std::min<int>(self->m_Done, self->m_Total));
            },
            Qt::QueuedConnection);
    }

    QObject& m_Context;
    QPointer<CProgressWnd> m_Window;
    std::atomic<int> m_Total = 0;
    std::atomic<int> m_Done = 0;
    std::atomic<bool> m_Posted = false;
};

} // namespace

void QtBusyRunner::RunCounted(const std::string& text, CountedWork work, Done done, orbisk::BusyAtEnd atEnd)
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
    const int run = m_NextRun++;
    if (answerAtOnce)
        progress->MakeModal();
    else if (m_Parent)
        m_Holds.try_emplace(run, *m_Parent);
    // Its Cancel stays its own, whatever else holds the window below.
    progress->setEnabled(true);
    QObject::connect(progress, &CProgressWnd::cancelled, progress, [cancel, answered, finish, answerAtOnce] {
        *cancel = true;
        if (answerAtOnce && !*answered) {
            *answered = true;
            (*finish)(false, true);
        }
    });
    ++m_Running;
    // Its updates go through the runs' ends: dropped with them when the runner goes.
    auto steps = std::make_shared<WindowProgress>(m_Ends, progress);
    std::thread thread(
        [this, work = std::move(work), cancel, finished, answered, finish, progress, run, steps] {
            const bool ok = work(*cancel, *steps);
            QMetaObject::invokeMethod(
                &m_Ends,
                [this, ok, cancel, answered, finish, progress, run, steps] {
                    if (progress) {
                        progress->DestroyWindow();
                        progress->deleteLater();
                    }
                    m_Holds.erase(run);
                    if (!*answered) {
                        *answered = true;
                        (*finish)(ok, *cancel);
                    }
                    --m_Running;
                },
                Qt::QueuedConnection);
            *finished = true;
        });
    m_Workers.push_back({std::move(thread), cancel, finished, atEnd});
}

} // namespace controls
