/*
 * Picks one unit code for an axis by trying codes in a fixed order against its unit mask. The
 * position and load lookups first demand the channel and report -1 without it; the default form
 * skips that test and always yields a code.
 */
#include "devices/controller_axis.h"

#include "devices/axis_unit_code.h"

#include <initializer_list>

namespace orbisk {

namespace {

int FirstUnitIn(uint16_t mask, std::initializer_list<int> order)
{
    for (int code : order) {
        if (HasAxisUnit(mask, code)) {
            return code;
        }
    }
    return -1;
}

} // namespace

void ControllerAxis::SetName(std::string_view text)
{
    // A shorter text is kept whole, since substr stops at its end.
    name.assign(text.substr(0, kMaxNameLength));
}

int ControllerAxisPositionUnit(const ControllerAxis& axis)
{
    if (!axis.HasPositionChannel()) {
        return -1;
    }
    return FirstUnitIn(axis.positionUnitMask,
                       {kUnitMillimetre, kUnitMicrometre, kUnitDegree, kUnitMillilitre});
}

int ControllerAxisLoadUnit(const ControllerAxis& axis)
{
    if (!axis.HasLoadChannel()) {
        return -1;
    }
    // uN is absent here, so a mask of only bit 3 gives -1, while ControllerAxisLoadUnitOrDefault
    // returns uN for it.
    return FirstUnitIn(axis.loadUnitMask,
                       {kUnitNewton, kUnitMillinewton, kUnitMmHg, kUnitPsi, kUnitKiloPascal, kUnitMegaPascal,
                        kUnitNewtonMillimetre, kUnitNewtonMetre});
}

int ControllerAxisLoadUnitOrDefault(const ControllerAxis& axis)
{
    const int unit = FirstUnitIn(axis.loadUnitMask,
                                 {kUnitMillinewton, kUnitNewton, kUnitMicronewton, kUnitPsi, kUnitMmHg,
                                  kUnitKiloPascal, kUnitMegaPascal, kUnitNewtonMillimetre, kUnitNewtonMetre});
    return unit >= 0 ? unit : kUnitMillinewton;
}

} // namespace orbisk
