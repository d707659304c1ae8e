#pragma once

namespace orbisk {
class BusyRunner;
class Collection;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

class CBrascotDoc;
class DeferredCalls;

// What a load-cell calibration dialog works on. Mode 0: a menu command opened
// it and the manual-control loop runs; mode 1: the collection's set-up opened
// it and no loop runs, so the dialog drives the controller itself. Controller
// exchanges run on `busy`'s worker; `timers` pace the waits and polls.
struct LoadCellDialogContext
{
    CBrascotDoc* document = nullptr;
    orbisk::vtController* controller = nullptr;
    orbisk::Collection* collection = nullptr;
    int mode = 0;
    orbisk::UiService* ui = nullptr;
    DeferredCalls* timers = nullptr;
    orbisk::BusyRunner* busy = nullptr;
};

} // namespace brascot
