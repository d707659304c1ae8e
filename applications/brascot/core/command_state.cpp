#include "brascot/core/command_state.h"

namespace brascot {

CommandUi CommandState::Get(int id) const
{
    const auto found = m_Commands.find(id);
    return found == m_Commands.end() ? CommandUi{} : found->second;
}

CommandState CommandRouter::Refresh() const
{
    CommandState state;
    for (auto target = m_Targets.rbegin(); target != m_Targets.rend(); ++target)
        (*target)->UpdateCommands(state);
    return state;
}

bool CommandRouter::Route(int id) const
{
    // A disabled command does nothing, whichever way it was reached (menu,
    // toolbar or accelerator).
    if (!Refresh().Get(id).enabled)
        return false;
    for (CommandTarget* target : m_Targets) {
        if (target->OnCommand(id))
            return true;
    }
    return false;
}

} // namespace brascot
