// What a micro-compression rig can hold: the finest move of its beam's base
// and the force that move makes, against the tolerance each set asks for.
#include "collections/collect_veltrane_tamplor.h"

#include "devices/accessories/piezo_xyz.h"
#include "devices/radds/radds_controller.h"
#include "platform/number_text.h"

namespace orbisk {

double CollectVeltraneTamplor::BaseStepUm(int32_t axisCode) const
{
    const int channel = axisCode == 1 ? 1 : 3;
    if (dynamic_cast<const CRaddsController*>(m_MotionDevice) && m_HardwareSubKind == 1)
        return 1.0 / (CRaddsController::kStepsPerMicrometre * CRaddsController::kMicrostepFactor);
    if (const auto* piezo = dynamic_cast<const PiezoXYZ*>(m_MotionDevice))
        return piezo->FinestMoveUm(channel);
    return 0.0;
}

std::vector<std::string> CollectVeltraneTamplor::ToleranceWarnings() const
{
    std::vector<std::string> warnings;
    const double stiffness = BeamStiffnessOf(m_Parameters) * 1000.0; // uN per um
    for (int set = 0; set < m_Protocol.GetSetCount(); ++set) {
        const double step = BaseStepUm(m_Protocol.GetSetAxis(set));
        const bool force = m_Protocol.GetMode(set, 2) != ModeDisp;
        // A band narrower than one step of the base may hold no value the rig can reach.
        const double resolution = force ? step * stiffness : step;
        const double tolerance = m_Protocol.GetTolerance(set);
        if (!(step > 0) || !(resolution > 0) || !(2.0 * tolerance < resolution))
            continue;
        const char* unit = force ? "uN" : "um";
        std::string text =
            FormatC("Set %d (%s): a tolerance of %g %s is finer than the rig can keep: its beam's "
                    "base moves in steps of %g um",
                    set + 1, m_Protocol.GetSetName(set).c_str(), tolerance, unit, step);
        if (force)
            text += FormatC(", which change the force by about %.0f uN", resolution);
        warnings.push_back(text + ".");
    }
    return warnings;
}

} // namespace orbisk
