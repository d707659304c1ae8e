// The accessory devices' replies: a displacement sensor's reading, the
// temperature controller's value line and the piezo controller's numbered
// answers (after an echoed command as long as the first byte says).

#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const size_t echo = input.Byte() % 8;
    const std::string reply(input.RestAsText());
    orbisk::ParseKeyenceReading(reply);
    orbisk::ParseTc200Temperature(reply);
    int value = 0;
    orbisk::ParsePiezoReplyNumber(reply, echo, value);
    return 0;
}
