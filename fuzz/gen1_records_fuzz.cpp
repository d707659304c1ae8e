// The first-generation controller's record replies: a parameter memory word
// (hexadecimal byte tokens), a load cell chip's ROM code and memory, and a
// stored zero offset. Every reader gets the same bytes.

#include "devices/gen1/gen1_load_cell_chip.h"
#include "devices/gen1/gen1_parameter_memory.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orbisk;
    if (const std::optional<Gen1Word> word = ParseGen1Word(fuzz::AsText(data, size))) {
        Gen1WordInt(*word);
        Gen1StoredZeroOffset(Gen1WordFloat(*word));
    }
    fuzz::InputReader input(data, size);
    std::array<uint8_t, 8> rom{};
    std::array<uint8_t, 128> memory{};
    for (uint8_t& byte : rom)
        byte = input.Byte();
    for (uint8_t& byte : memory)
        byte = input.Byte();
    Gen1RomCodeValid(rom);
    Gen1LoadCellChip chip;
    ParseGen1ChipMemory(memory, chip);
    Gen1StoredZeroOffset(input.Value<double>());
    return 0;
}
