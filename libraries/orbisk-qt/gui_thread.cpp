/*
 * Runs a function on the application object's thread, directly or through its event queue.
 */
#include "orbisk-qt/gui_thread.h"

#include <QCoreApplication>
#include <QThread>

namespace orbisk {

void RunOnGuiThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no queue, so the work runs here.
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace orbisk
