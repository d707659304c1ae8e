#include "orbisk-qt/qt_ui_service.h"

#include "orbisk-qt/extended_message_box.h"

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
    // Boxes open on the GUI thread end with their default button, so the
    // nested loops that run them return.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<ExtendedMessageBox*>(widget); box && box->isVisible())
            box->PressDefault();
    }
}

int QtUiService::AskOnGuiThread(const MessageBoxRequest& request)
{
    return ExtendedMessageBox::Ask(m_Owner, request);
}

int QtUiService::MessageBox(const MessageBoxRequest& request)
{
    const int fallback = MessageBoxDefaultButtonId(request);
    if (QThread::currentThread() == thread()) {
        {
            std::lock_guard lock(m_Mutex);
            if (m_Closing)
                return fallback;
        }
        return AskOnGuiThread(request);
    }

    // The answer slot outlives this call if the GUI thread answers late.
    auto answer = std::make_shared<std::optional<int>>();
    {
        std::lock_guard lock(m_Mutex);
        if (m_Closing)
            return fallback;
    }
    QMetaObject::invokeMethod(
        this,
        [this, request, answer] {
            {
                std::lock_guard lock(m_Mutex);
                if (m_Closing)
                    return;
            }
            const int result = AskOnGuiThread(request);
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
