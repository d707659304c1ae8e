/*
 * Edits displacement windows and symmetric force limits of two axes, in display units, on top of
 * the stored collection parameters. The constructor divides the stored values by each axis's
 * scales, and Accept converts them back with the same scales. In between, the caller changes the
 * axes directly and calls ApplyDefaultRule when the force limit should follow the load cell.
 * Accept first refuses bad ranges, then asks about limits above capacity, and writes only after
 * both steps have passed.
 */
#include "brascot/core/range_limit_settings_model.h"

#include "brascot/core/range_limits_model.h"
#include "brascot/core/whole_units.h"
#include "collections/collection_parameters.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

namespace brascot {

// The controller is read only here and not kept, so the model does not see later changes to its
// scales, capacities or firmware revision.
RangeLimitSettingsModel::RangeLimitSettingsModel(orbisk::CollectionParameters& parameters,
                                                 const orbisk::vtController& controller,
                                                 orbisk::UiService& ui)
    : m_Parameters(parameters), m_Ui(ui), m_TwoAxes(controller.GetAxisCount() != 1),
      m_ForceEditable(controller.m_FirmwareRevision >= kForceLimitFirmware)
{
    // Both axes are filled even on a one-axis machine, because Accept writes both back.
    for (int n = 0; n < 2; ++n) {
        RangeLimitSettingsAxis& a = m_Axes[static_cast<size_t>(n)];
        const orbisk::RangeLimits& stored = parameters.m_RangeLimits[static_cast<size_t>(n)];
        a.positionScale = controller.GetAxisPositionScale(n);
        a.loadScale = controller.GetAxisLoadScale(n);
        a.capacityMilliNewton = controller.m_LoadCells[static_cast<size_t>(n)].capacity * 10.0;
        // A scale other than 1 marks a converted axis, so it picks the caption as well as the
        // numbers.
        const bool mm = a.positionScale != 1.0;
        const bool newton = a.loadScale != 1.0;
        if (n == 0) {
            a.displacementCaption = mm ? "Displacement Size (mm)" : "Displacement Size X (um)";
            a.forceCaption = newton ? "Force (N)" : "Force X (mN)";
        } else {
            a.displacementCaption = mm ? "Displacement Size Y (mm)" : "Displacement Size Y (um)";
            a.forceCaption = newton ? "Force Y (N)" : "Force Y (mN)";
        }
        a.displacementMin = stored.positionMin / a.positionScale;
        a.displacementMax = stored.positionMax / a.positionScale;
        // Without force limits in the firmware the field holds -1, which Accept does not store.
        a.forceMax = m_ForceEditable ? stored.forceMax / a.loadScale : -1.0;
        a.defaultToLoadCell = stored.forceFromLoadCell;
        // Comes last because the rule needs the capacity, load scale and tick box set above; when
        // ticked, it replaces the stored limit.
        ApplyDefaultRule(n);
    }
}

void RangeLimitSettingsModel::ApplyDefaultRule(int axis)
{
    RangeLimitSettingsAxis& a = m_Axes[static_cast<size_t>(axis)];
    // A capacity of 2500 mN with a load scale of 1000 gives a limit of 2.5 N.
    if (a.defaultToLoadCell && m_ForceEditable)
        a.forceMax = a.capacityMilliNewton / a.loadScale;
}

bool RangeLimitSettingsModel::Accept()
{
    const RangeLimitSettingsAxis& x = m_Axes[0];
    const RangeLimitSettingsAxis& y = m_Axes[1];
    std::string faults;
    // Only axes in use are judged, so a one-axis user is not stopped by a range of the second
    // axis.
    for (size_t n = 0; n < (m_TwoAxes ? 2u : 1u); ++n) {
        const RangeLimitSettingsAxis& a = m_Axes[n];
        const std::string unit = a.positionScale != 1.0 ? "mm" : "um";
        // The caption without its unit names the field: "Displacement Size X (um)" becomes
        // "Displacement Size X". RangeLimitFault puts the unit after each value itself.
        if (const std::string fault =
                RangeLimitFault(a.displacementCaption.substr(0, a.displacementCaption.rfind(" (")),
                                a.displacementMin, a.displacementMax, unit);
            !fault.empty())
            faults += fault + "\n";
    }
    if (!faults.empty()) {
        m_Ui.MessageBox(faults + "\nMin must lie below Max. Nothing was applied.", "Range Limit Settings",
                        orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        return false;
    }
    std::string warnings;
    const char* const kAsk = "\n\nAre you Sure you want to Continue?";
    if (x.loadScale != 1.0) {
        // The limit goes back to mN before the comparison, since the capacity is kept in mN; only
        // the message shows N.
        if (x.capacityMilliNewton < x.forceMax * x.loadScale)
            warnings = "Warning:  X Load Cell Force Range Limit\nIs Greater than Load Cell capacity of " +
                       orbisk::FormatC("%0.2f", x.capacityMilliNewton / 1000.0) + "N" + kAsk;
    } else {
        if (x.forceMax > x.capacityMilliNewton)
            warnings = "Warning:  X Load Cell Force Range Limit\nIs Greater than Load Cell capacity of " +
                       orbisk::FormatC("%.0f", x.capacityMilliNewton) + "mN" + kAsk;
        if (m_TwoAxes && y.forceMax * y.loadScale > y.capacityMilliNewton)
            warnings += "Warning:  Y Load Cell Force Range Limit\nIs Greater than Load Cell capacity of " +
                        orbisk::FormatC("%.0f", y.capacityMilliNewton) + "mN" + kAsk;
    }
    // No question is asked without a warning. No is the default button, and any answer but Yes
    // leaves before the first write.
    if (!warnings.empty() &&
        m_Ui.MessageBox(warnings, "", orbisk::MB_YESNO | orbisk::MB_ICONQUESTION | orbisk::MB_DEFBUTTON2) !=
            orbisk::IDYES)
        return false;
    for (size_t n = 0; n < 2; ++n) {
        const RangeLimitSettingsAxis& a = m_Axes[n];
        orbisk::RangeLimits& stored = m_Parameters.m_RangeLimits[n];
        stored.positionMin = WholeUnits(a.displacementMin, a.positionScale);
        stored.positionMax = WholeUnits(a.displacementMax, a.positionScale);
        // Old firmware takes no force limits: they stay as stored.
        if (m_ForceEditable) {
            stored.forceMax = WholeUnits(a.forceMax, a.loadScale);
            // Negating the stored whole number, not the displayed value, keeps the two limits
            // exactly symmetric.
            stored.forceMin = -stored.forceMax;
        }
        stored.forceFromLoadCell = a.defaultToLoadCell;
    }
    return true;
}

} // namespace brascot
