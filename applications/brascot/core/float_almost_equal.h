#pragma once

#include "collections/multi_set_protocol.h"

namespace brascot {

// Whether a value typed into a settings dialog counts as unchanged: equal in
// single precision within 1e-6 of the larger magnitude (so two zeros are equal,
// and a zero and any other value are not). The same rule as the protocol's and
// the parameters' own comparisons.
inline bool FloatAlmostEqual(float x, float y)
{
    return orbisk::NearlyEqual(x, y);
}

} // namespace brascot
