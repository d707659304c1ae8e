/*
 * Turns an axis' load unit mask into force text; bit 0x20 alone sets the decimals, whatever other
 * bits are set.
 */
#include "review/force_readout.h"

#include "devices/axis_labels.h"
#include "platform/number_text.h"

namespace review {

std::string ForceReadoutText(double force, uint16_t loadUnitMask)
{
    return orbisk::FormatFixed(force, (loadUnitMask & 0x20) ? 3 : 1);
}

std::string ForceCaption(uint16_t loadUnitMask)
{
    return "Force (" + orbisk::ControllerAxisUnitText(loadUnitMask) + ")";
}

} // namespace review
