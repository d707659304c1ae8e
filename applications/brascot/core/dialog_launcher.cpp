#include "brascot/core/dialog_launcher.h"

#include "platform/ui_service.h"

namespace brascot {

int DialogLauncher::Launch(MachineDialog dialog, MachineDialogRequest& request) const
{
    const auto found = m_Dialogs.find(dialog);
    if (found == m_Dialogs.end())
        return orbisk::IDCANCEL;
    // A copy: the dialog may register or unregister others while it is open.
    const Open open = found->second;
    return open(request);
}

} // namespace brascot
