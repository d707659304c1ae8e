#pragma once

#include <cstddef>
#include <cstdint>

namespace orbisk {

// The Dallas/Maxim 1-Wire CRC-8 (x^8 + x^5 + x^4 + 1, reflected, initial 0)
// that the identification chips of load cells carry in their ROM and memory.
uint8_t OneWireCrc8(const uint8_t* bytes, size_t count);

} // namespace orbisk
