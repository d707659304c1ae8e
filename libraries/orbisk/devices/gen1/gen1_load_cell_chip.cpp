/*
 * Checks the chip's ROM code and decodes its memory image, whose fields are four-byte words at
 * offsets 0, 4 and 8.
 */
#include "devices/gen1/gen1_load_cell_chip.h"

#include "devices/gen1/gen1_parameter_memory.h"
#include "devices/one_wire_crc.h"

namespace orbisk {

bool Gen1RomCodeValid(const std::array<uint8_t, 8>& rom)
{
    return OneWireCrc8(rom.data(), 7) == rom[7];
}

int ParseGen1ChipMemory(const std::array<uint8_t, 128>& memory, Gen1LoadCellChip& chip)
{
    // The cast is needed because ~ works on int: a CRC of 0 would give -1, not 255.
    if (static_cast<uint8_t>(~OneWireCrc8(memory.data(), 127)) != memory[127])
        return kGen1ChipCorrupt;
    const auto word = [&memory](size_t at) {
        return Gen1Word{memory[at], memory[at + 1], memory[at + 2], memory[at + 3]};
    };
    chip.serialNumber = Gen1WordInt(word(0));
    chip.calibrationFactor = Gen1WordFloat(word(4));
    chip.capacity = Gen1WordFloat(word(8));
    return kGen1ChipRead;
}

} // namespace orbisk
