/*
 * Lets any thread put a question to the user and wait for the answer. Ask queues the question to
 * the thread this object lives in and sleeps on a condition variable until its answer slot is
 * filled or closing begins. The mutex guards both the slots and the closing flag.
 */
#include "orbisk-qt/qt_ui_service.h"

#include "orbisk-qt/extended_message_box.h"
#include "orbisk-qt/modal_windows.h"

#include <QApplication>
#include <QThread>

#include <memory>
#include <optional>

namespace orbisk {

QtUiService::QtUiService(QWidget* owner, QObject* parent) : QObject(parent), m_Owner(owner)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QtUiService::Shutdown);
}

QtUiService::~QtUiService()
{
    Shutdown();
}

void QtUiService::Shutdown()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Closing = true;
    }
    m_Answered.notify_all();
    EndModalWindows();
}

int QtUiService::MessageBox(const MessageBoxRequest& request)
{
    // The request is copied, and the owner is held by a QPointer that turns null if the widget
    // goes first.
    return Ask([owner = m_Owner, request] { return ExtendedMessageBox::Ask(owner, request); },
               MessageBoxDefaultButtonId(request));
}

int QtUiService::Ask(std::function<int()> question, int fallback)
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Closing)
            return fallback;
    }
    // Queueing and waiting here would block the very loop that has to run the question.
    if (QThread::currentThread() == thread())
        return question();

    // The answer slot outlives this call if the GUI thread answers late.
    auto answer = std::make_shared<std::optional<int>>();
    QMetaObject::invokeMethod(
        this,
        [this, question = std::move(question), answer] {
            {
                // Closing may have begun between queueing and now; the asker then already has its
                // fallback.
                std::lock_guard lock(m_Mutex);
                if (m_Closing)
                    return;
            }
            // Runs without the lock, because a dialog's nested event loop may call Shutdown, which
            // takes the same mutex.
            const int result = question();
            {
                std::lock_guard lock(m_Mutex);
                *answer = result;
            }
            m_Answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_Mutex);
    m_Answered.wait(lock, [&] { return answer->has_value() || m_Closing; });
    return answer->has_value() ? **answer : fallback;
}

void QtUiService::Report(int code, const std::string& text)
{
    // Receivers may be plain functors: deliver on the GUI thread ourselves.
    QMetaObject::invokeMethod(
        this, [this, code, text = QString::fromStdString(text)] { emit Reported(code, text); },
        Qt::QueuedConnection);
}

} // namespace orbisk
