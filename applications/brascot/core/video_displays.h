#pragma once

#include <array>

namespace orbisk {
class Collection;
class Display;
} // namespace orbisk

namespace brascot {

// The live video windows of a test: the one of camera 1 and the one of the
// collection's second camera (second in the order of camera ids); null where
// there is none.
std::array<orbisk::Display*, 2> VideoDisplaysOf(const orbisk::Collection& collection);

} // namespace brascot
