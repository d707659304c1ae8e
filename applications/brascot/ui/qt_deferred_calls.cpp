#include "brascot/ui/qt_deferred_calls.h"

#include <QTimer>

namespace brascot {

void QtDeferredCalls::CallAfter(int delayMs, std::function<void()> work)
{
    QTimer::singleShot(delayMs, this, std::move(work));
}

} // namespace brascot
