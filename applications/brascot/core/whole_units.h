#pragma once

namespace brascot {

// Whole stored units of a value shown in a larger unit (shown x factor, the
// fraction dropped), saturated to +-INT32_MAX so that it may be negated.
int WholeUnits(double shown, double factor);

} // namespace brascot
