/*
 * Both classes edit copies of settings: the constructor loads plain fields from the parameter
 * block or the controller, the window changes those fields, and Accept writes them back. Until
 * Accept stores them the originals keep their values. The models hold references to what they
 * edit, so the parameters and a Gen1 controller must outlive them. The first model stores
 * unconditionally; the Gen1 model checks its ranges first and stores nothing when one fails.
 */
#include "brascot/core/advanced_settings_model.h"

#include "brascot/core/whole_units.h"

#include "collections/collection_parameters.h"
#include "devices/controller_command.h"
#include "devices/vt_controller.h"

#include <cmath>

namespace brascot {

// A stored compensation of 0 opens as off with mode 1, so switching it on without touching the
// mode means automatic; 1 opens as on with mode 0.
AdvancedSettingsModel::AdvancedSettingsModel(orbisk::CollectionParameters& parameters,
                                             orbisk::vtController* controller)
    : m_ResetWarning(parameters.m_ResetWarning), m_ZeroWarning(parameters.m_ZeroWarning),
      m_DimensionWarning(parameters.m_DimensionWarning),
      m_CompensationEnabled(parameters.m_SystemCompensation != 0),
      m_CompensationMode(parameters.m_SystemCompensation == 1 ? 0 : 1), m_Parameters(parameters),
      m_Controller(controller), m_Pryllox(orbisk::vtController::IsPryllox())
{
}

void AdvancedSettingsModel::Accept()
{
    m_Parameters.m_ResetWarning = m_ResetWarning;
    m_Parameters.m_ZeroWarning = m_ZeroWarning;
    m_Parameters.m_DimensionWarning = m_DimensionWarning;
    // With m_Pryllox, enabled 1 and mode 1 give 1 * (1 + 1) = 2, mode 0 gives 1, and disabled
    // gives 0 whatever the mode.
    const int enabled = m_CompensationEnabled ? 1 : 0;
    // 0 off, 1 always, 2 automatic; the other products only switch it on.
    m_Parameters.m_SystemCompensation = m_Pryllox ? enabled * (enabled + m_CompensationMode) : enabled;
    if (m_Controller != nullptr)
        m_Controller->PostRequest(orbisk::kCommandFactoryStiffness);
}

AdvancedSettingsGen1Model::AdvancedSettingsGen1Model(orbisk::CollectionParameters& parameters,
                                                     orbisk::vtController& controller)
    : m_AveragingPoints(parameters.m_NumDataAveragingPoints),
      m_Averaging(parameters.m_NumDataAveragingPoints > 1),
      m_TrueStrainSegments(parameters.m_NumTrueStrainSegments),
      m_SettlingFrames(controller.m_MotionSettings.settlingFrames), m_Kx(controller.m_MotionSettings.kx),
      m_Ky(controller.m_MotionSettings.ky), m_Velocity(controller.m_MotionSettings.velocity[0]),
      m_Acceleration(controller.m_MotionSettings.acceleration[0]), m_Parameters(parameters),
      m_Controller(controller), m_LoadScale(controller.GetAxisLoadScale(0)),
      m_OneAxis(controller.GetAxisCount() == 1)
{
    // Set in the body because m_Tolerance is declared before m_LoadScale and would be initialised
    // ahead of it. The result is rounded to two decimals: 1234 at a scale of 1000 becomes 1.23.
    m_Tolerance = std::floor(controller.m_MotionSettings.tolerance / m_LoadScale * 100.0 + 0.5) / 100.0;
}

std::string AdvancedSettingsGen1Model::ToleranceCaption() const
{
    return m_LoadScale != 1.0 ? "Tolerance (N)" : "Tolerance (mN)";
}

bool AdvancedSettingsGen1Model::Accept(std::string& errors)
{
    errors.clear();
    // Both ranges are checked before returning, so one refusal can carry two messages.
    if (m_Velocity < 1 || m_Velocity > 10)
        errors += "Error:  Force Control Velocity Must Be Between 1-10\n";
    if (m_Acceleration < 1 || m_Acceleration > 10)
        errors += "Error:  Acceleration Must Be Between 1-10\n";
    if (!errors.empty())
        return false;
    orbisk::MotionSettings& record = m_Controller.m_MotionSettings;
    record.settlingFrames = m_SettlingFrames;
    record.kx = m_Kx;
    record.ky = m_Ky;
    record.velocity[0] = m_Velocity;
    record.acceleration[0] = m_Acceleration;
    // Averaging switched off is stored as 1 point, which the constructor reads back as off.
    m_Parameters.m_NumDataAveragingPoints = m_Averaging ? m_AveragingPoints : 1;
    m_Parameters.m_NumTrueStrainSegments = m_TrueStrainSegments;
    record.tolerance = WholeUnits(m_Tolerance, m_LoadScale);
    return true;
}

} // namespace brascot
