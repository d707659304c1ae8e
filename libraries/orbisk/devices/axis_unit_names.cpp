/*
 * Turns an axis' unit masks into texts by walking a fixed preference list and keeping the codes
 * whose bit is set. The list, not the bit number, decides which unit comes first. AxisUnitName
 * takes one unit and falls back to "um", while AxisUnitChoices returns the whole list once the
 * channel is present.
 */
#include "devices/axis_unit_names.h"

#include "devices/axis_labels.h"
#include "devices/axis_unit_code.h"

#include <initializer_list>

namespace orbisk {

namespace {

std::vector<std::string> UnitsInMask(uint16_t mask, std::initializer_list<int> order)
{
    std::vector<std::string> names;
    for (int code : order)
        if (HasAxisUnit(mask, code))
            names.emplace_back(AxisUnitText(code));
    return names;
}

} // namespace

std::string AxisUnitName(int kind, const ControllerAxis& axis)
{
    if (kind == kAxisUnitLoad)
        return ControllerAxisUnitText(axis.loadUnitMask);
    if (kind != kAxisUnitPosition)
        return "um";
    // Mask 0x12 has bits 1 and 4 set and gives {"um", "mm"}, so the name is "um".
    const std::vector<std::string> first =
        UnitsInMask(axis.positionUnitMask,
                    {kUnitMicrometre, kUnitMillimetre, kUnitDegree, kUnitPercent, kUnitMillilitre});
    return first.empty() ? "um" : first.front();
}

std::vector<std::string> AxisUnitChoices(int kind, const ControllerAxis& axis)
{
    if (kind == kAxisUnitPosition && axis.HasPositionChannel())
        return UnitsInMask(axis.positionUnitMask,
                           {kUnitMillimetre, kUnitMicrometre, kUnitDegree, kUnitMillilitre});
    if (kind == kAxisUnitLoad && axis.HasLoadChannel())
        return UnitsInMask(axis.loadUnitMask,
                           {kUnitNewton, kUnitMillinewton, kUnitMicronewton, kUnitPsi, kUnitMmHg,
                            kUnitKiloPascal, kUnitMegaPascal, kUnitNewtonMetre, kUnitNewtonMillimetre});
    return {};
}

} // namespace orbisk
