/*
 * Converts calibration factors between their stored and shown forms and stores them. The
 * conversions and the store recognise a second-generation controller by dynamic_cast; for others
 * the factor passes unchanged and there is no list to save.
 */
#include "brascot/core/load_cell_factor.h"

#include "devices/gen2/vt_gen2.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"

#include <cmath>

namespace brascot {

double ShownLoadCellFactor(orbisk::vtController& controller, int axis, double factor)
{
    const auto* gen2 = dynamic_cast<const orbisk::vtGen2*>(&controller);
    return gen2 != nullptr ? gen2->LoadCellFactorToForceFactor(axis, factor) : factor;
}

double LoadCellFactorOfShown(orbisk::vtController& controller, int axis, double shown)
{
    const auto* gen2 = dynamic_cast<const orbisk::vtGen2*>(&controller);
    return gen2 != nullptr ? gen2->ForceFactorToLoadCellFactor(axis, shown) : shown;
}

std::string LoadCellFactorText(double shown)
{
    return std::isfinite(shown) ? orbisk::FormatGeneral(shown, 15) : "-";
}

bool IsLegacyLoadCell(const orbisk::vtController& controller, int axis)
{
    if (axis < 0 || axis >= orbisk::vtController::kMaxAxes)
        return false;
    return controller.m_LoadCells[static_cast<size_t>(axis)].constantsMissing != 0;
}

bool StoreLoadCellFactor(orbisk::vtController& controller, int axis, double factor)
{
    // The controller call stands last so that a bad axis or a non-finite factor never reaches it.
    if (axis < 0 || axis >= orbisk::vtController::kMaxAxes || !std::isfinite(factor) ||
        controller.SetCalibrationFactor(axis, factor) != 0)
        return false;
    auto* gen2 = dynamic_cast<orbisk::vtGen2*>(&controller);
    if (gen2 == nullptr)
        return true;
    // A failed save returns false although the axis already has the new factor.
    return KeepUserCalibration(*gen2, controller.m_LoadCells[static_cast<size_t>(axis)].serialNumber, factor);
}

bool KeepUserCalibration(orbisk::vtGen2& controller, int32_t serial, double factor)
{
    const int found = controller.FindLoadCellCalibration(serial);
    // 255 is the answer for a serial number not in the list; a known one is overwritten in place
    // and gets no second entry.
    if (found == 255)
        controller.PushLoadCellCalibration(serial, factor);
    else
        controller.SetLoadCellCalibration(found, serial, factor);
    return controller.SaveLoadCellCalibrations() == 0;
}

} // namespace brascot
