#include "brascot/ui/window_registry.h"

#include "brascot/ui/main_frame.h"

namespace brascot {

void RegisterBrascotWindows(CMainFrame& frame)
{
    static_cast<void>(frame);
}

} // namespace brascot
