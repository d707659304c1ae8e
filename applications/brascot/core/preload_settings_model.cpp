/*
 * Moves the preload values between the controller's motion settings and an editable set of fields.
 * The constructor copies the record once into the initial fields, turning loads into the
 * operator's direction and, on a one-axis machine, into N and mm. Accept checks the edited fields,
 * then converts them back and writes the record; a refusal shows a message and leaves the record
 * untouched.
 */
#include "brascot/core/preload_settings_model.h"

#include "devices/axis_unit_code.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <cmath>
#include <limits>

namespace brascot {

PreloadSettingsModel::PreloadSettingsModel(orbisk::vtController& controller, orbisk::UiService& ui)
    : m_Controller(controller), m_Ui(ui), m_OneAxis(controller.GetAxisCount() == 1)
{
    const orbisk::MotionSettings& motion = m_Controller.m_MotionSettings;
    Fields& f = m_Initial;
    f.xApply = motion.forceControlAxis[0] != 0;
    f.yApply = motion.forceControlAxis[1] != 0;
    f.xLoad = motion.forceTarget[0];
    f.yLoad = motion.forceTarget[1];
    f.xMaximum = motion.travelAllowance[0];
    f.yMaximum = motion.travelAllowance[1];
    f.timeoutS = motion.allowableTime;
    // With one axis the preload applies to X whatever the record says. The travel is a whole
    // number, so 2999 um shows as 2 mm.
    if (m_OneAxis) {
        f.xApply = true;
        f.yApply = false;
        f.xLoad /= 1000.0;
        f.xMaximum /= 1000;
    }
    // Zero is left alone because 0.0 times -1 gives a negative zero, which can print with a minus
    // sign.
    if (f.xLoad != 0.0)
        f.xLoad *= m_Controller.GetAxisDirection(0);
    if (f.yLoad != 0.0)
        f.yLoad *= m_Controller.GetAxisDirection(1);
}

bool PreloadSettingsModel::Accept(const Fields& fields)
{
    const double xLimit = m_Controller.m_LoadCells[0].capacity * 10.0;
    const double yLimit = m_Controller.m_LoadCells[1].capacity * 10.0;
    // The first axis alone decides the unit; without axes the check falls back to mN.
    const bool xInNewtons = !m_Controller.m_Axes.empty() &&
                            orbisk::HasAxisUnit(m_Controller.m_Axes[0].loadUnitMask, orbisk::kUnitNewton);
    std::string refusal;
    if (!xInNewtons) {
        // Written as a negated <= so that a NaN is refused too. If both loads are too large, the Y
        // message replaces the X one.
        if (!(std::fabs(fields.xLoad) <= xLimit))
            refusal = orbisk::FormatC(
                "Error:  Specified X Load\nIs Greater than Load Cell capacity of %.0fmN\n", xLimit);
        if (!(std::fabs(fields.yLoad) <= yLimit))
            refusal = orbisk::FormatC(
                "Error:  Specified Y Load\nIs Greater than Load Cell capacity of %.0fmN\n", yLimit);
    } else if (!(std::fabs(fields.xLoad) * 1000.0 <= xLimit)) {
        refusal = orbisk::FormatC("Error:  Specified Load\nIs Greater than Load Cell capacity of %0.2fN\n",
                                  m_Controller.m_LoadCells[0].capacity / 100.0);
    }
    if (!refusal.empty()) {
        m_Ui.MessageBox(refusal, "", orbisk::MB_ICONERROR);
        return false;
    }
    const double scale = m_Controller.GetAxisLoadScale(0);
    // Multiplied as double, since 3000000 mm times 1000 would overflow an int32_t before the check
    // below could see it.
    const double xMaximum = static_cast<double>(fields.xMaximum) * scale;
    // The travel allowances are unsigned and must fit the record.
    if (fields.xMaximum < 0 || fields.yMaximum < 0 || xMaximum > std::numeric_limits<int32_t>::max()) {
        m_Ui.MessageBox("Error: Invalid Maximum Displacement", "", orbisk::MB_ICONERROR);
        return false;
    }
    orbisk::MotionSettings& motion = m_Controller.m_MotionSettings;
    motion.forceControlAxis[0] = fields.xApply ? 1 : 0;
    motion.forceControlAxis[1] = fields.yApply ? 1 : 0;
    motion.forceTarget[0] = fields.xLoad * scale * m_Controller.GetAxisDirection(0);
    motion.travelAllowance[0] = static_cast<int32_t>(xMaximum);
    motion.forceTarget[1] = fields.yLoad * m_Controller.GetAxisDirection(1);
    motion.travelAllowance[1] = fields.yMaximum;
    motion.allowableTime = fields.timeoutS;
    return true;
}

} // namespace brascot
