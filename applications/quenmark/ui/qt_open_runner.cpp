/*
 * Runs work on a thread of its own while a progress window offers Cancel, and reports the outcome
 * once through done. Run keeps each thread in m_Workers beside a finished flag; a later Run joins
 * those that have ended, and JoinAll, also called by the destructor, waits for the rest. The flags
 * are held by shared pointers because the callbacks use them after Run has returned.
 */
#include "quenmark/ui/qt_open_runner.h"

#include "controls/progress_wnd.h"
#include "orbisk-qt/gui_thread.h"

namespace quenmark {

QtOpenRunner::~QtOpenRunner()
{
    JoinAll();
}

void QtOpenRunner::JoinAll()
{
    for (Worker& worker : m_Workers)
        if (worker.thread.joinable())
            worker.thread.join();
    m_Workers.clear();
}

void QtOpenRunner::JoinFinished()
{
    for (auto it = m_Workers.begin(); it != m_Workers.end();) {
        // The flag is set as the thread's last step, so this join is brief and a new open does not
        // wait for one still working.
        if (*it->finished) {
            it->thread.join();
            it = m_Workers.erase(it);
        } else {
            ++it;
        }
    }
}

void QtOpenRunner::Run(const std::string& text, std::function<bool(const std::atomic<bool>& cancel)> work,
                       std::function<void(bool ok, bool cancelled)> done)
{
    JoinFinished();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // `done` runs once: at Cancel, or when the work ends.
    auto answered = std::make_shared<bool>(false);
    auto finish = std::make_shared<std::function<void(bool, bool)>>(std::move(done));
    QPointer<controls::CProgressWnd> progress =
        new controls::CProgressWnd(m_Parent, QStringLiteral("Quenmark"));
    progress->SetText(QString::fromStdString(text));
    QObject::connect(progress, &controls::CProgressWnd::cancelled, progress, [cancel, answered, finish] {
        *cancel = true;
        if (!*answered) {
            *answered = true;
            (*finish)(false, true);
        }
    });
    m_Workers.push_back({std::thread([work = std::move(work), cancel, finished, answered, finish, progress] {
                             const bool ok = work(*cancel);
                             // The window and answered are used only on the GUI thread, so
                             // answered can be a plain bool, while cancel, which the worker reads,
                             // is atomic.
                             orbisk::RunOnGuiThread([ok, cancel, answered, finish, progress] {
                                 if (progress) {
                                     progress->DestroyWindow();
                                     progress->deleteLater();
                                 }
                                 // After Cancel, answered is already true and ok is dropped;
                                 // otherwise done receives ok with cancelled false.
                                 if (!*answered) {
                                     *answered = true;
                                     (*finish)(ok, *cancel);
                                 }
                             });
                             *finished = true;
                         }),
                         finished});
}

} // namespace quenmark
