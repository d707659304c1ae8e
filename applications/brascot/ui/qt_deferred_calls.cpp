#include "brascot/ui/qt_deferred_calls.h"

#include <QTimer>

namespace brascot {

void QtDeferredCalls::CallAfter(int delayMs, std::function<void()> work)
{
    // The program's pauses are specified to the millisecond: Qt's default from
    // two seconds on, a coarse timer, may end one 5 % early or late.
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this, std::move(work));
}

} // namespace brascot
