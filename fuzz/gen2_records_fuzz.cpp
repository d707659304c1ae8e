// The second-generation controller's fixed binary replies: axis table, motor
// information, load sensor chip, load-cell memory block and calibration list.
// Every reader gets the same bytes.

#include "devices/gen2/gen2_records.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orbisk;
    ParseGen2AxisTable(data, size);
    IsPlausibleGen2MotorScale(ParseGen2MotorInfo(data, size).scale);
    ParseGen2LoadCellRom(data, size);
    const Gen2LoadCellEeprom block = ParseGen2LoadCellEeprom(data, size);
    for (size_t channel = 0; channel < 9; ++channel)
        block.IsValid(channel);
    ParseGen2CalibrationList(data, size);
    return 0;
}
