/*
 * Answers the set-up dialogs from values a test sets beforehand and records what each was asked.
 * m_Accept decides the result of all of them at once; the other answers apply to one dialog each.
 */
#pragma once

#include "brascot/core/setup_prompts.h"
#include "brascot/core/sign_convention_model.h"

#include <optional>

namespace brascot {

// The set-up dialogs answered from a script: each records that it was asked
// and answers as told.
class ScriptedSetupPrompts final : public SetupPrompts
{
public:
    bool EditSignConventions(SignConventionModel& model) override
    {
        ++m_SignConventions;
        // A declined dialog leaves the model untouched.
        if (!m_Accept)
            return false;
        // Flipping every group guarantees a visible change whatever the signs were; Ok follows
        // once the edits are in.
        for (SignConventionModel::AxisGroup& group : model.Groups())
            group.negative = !group.negative;
        model.Ok();
        return true;
    }
    bool AskSylvaranMode(int& mode) override
    {
        // The preset must be saved before the next line overwrites it. The choice is written even
        // when the dialog is declined, so callers have to go by the return value.
        m_SylvaranPreset = mode;
        mode = m_SylvaranChoice;
        return m_Accept;
    }
    bool EditStrainControlSettings(StrainControlSettings& settings) override
    {
        m_StrainSettingsShown = settings;
        // Unlike the mode above, the settings change only on acceptance.
        if (m_Accept)
            settings = m_StrainSettingsChosen;
        return m_Accept;
    }
    bool AskTemperatureWarning(bool& turnWarningsOff) override
    {
        ++m_TemperatureWarnings;
        turnWarningsOff = m_TurnWarningsOff;
        return m_Accept;
    }
    bool SetUpStrainControl(StrainControlSetupModel&) override
    {
        ++m_StrainSetUps;
        return m_Accept;
    }

    bool m_Accept = true;
    int m_SignConventions = 0;
    std::optional<int> m_SylvaranPreset;
    int m_SylvaranChoice = 0;
    std::optional<StrainControlSettings> m_StrainSettingsShown;
    StrainControlSettings m_StrainSettingsChosen;
    int m_TemperatureWarnings = 0;
    bool m_TurnWarningsOff = false;
    int m_StrainSetUps = 0;
};

} // namespace brascot
