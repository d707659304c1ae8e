#pragma once

#include "brascot/core/deferred_calls.h"

#include <QObject>

namespace brascot {

// Deferred calls on the GUI thread's event loop (single-shot timers).
class QtDeferredCalls final : public QObject, public DeferredCalls
{
    Q_OBJECT
public:
    using QObject::QObject;
    void CallAfter(int delayMs, std::function<void()> work) override;
};

} // namespace brascot
