#pragma once

namespace brascot {

// The longest length a machine holds, um: as far as its actuators reach. A
// specified size or a specimen's length beyond it is refused where typed.
inline constexpr double kMaxSpecifiedSizeUm = 1100000.0;

} // namespace brascot
