#pragma once

#include <cstdint>
#include <string>

namespace review {

// A force read-out of the review browser, with a point whatever the locale:
// three decimals when the axis' load unit is the newton (mask bit 0x20), else one.
std::string ForceReadoutText(double force, uint16_t loadUnitMask);
// "Force (<unit>)" with the axis' load unit name.
std::string ForceCaption(uint16_t loadUnitMask);

} // namespace review
