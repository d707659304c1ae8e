// The second-generation controller's binary sample records, with a layout and
// conversions taken from the input's first bytes (any scale and any counter
// value as origin: the parser must stay defined whatever the connection let through). The records
// arrive in two replies, so the state kept between replies is exercised too.

#include "devices/gen2/gen2_sample_parser.h"
#include "fuzz/fuzz_input.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using orbisk::Gen2AxisConversion;
    fuzz::InputReader input(data, size);
    orbisk::Gen2SampleLayout layout;
    layout.recordSize = input.Byte();
    layout.axisCount = input.Byte() % 8;
    layout.temperature = (input.Byte() & 1) != 0;
    for (Gen2AxisConversion& axis : layout.axes) {
        axis.load = static_cast<Gen2AxisConversion::Load>(input.Byte() % 3);
        axis.zeroOffset = input.Value<double>();
        axis.loadScale = input.Value<double>();
        axis.position = static_cast<Gen2AxisConversion::Position>(input.Byte() % 3);
        axis.origin = input.Value<int32_t>(); // a 32-bit counter value
        axis.motorScale = input.Value<double>();
    }
    std::vector<orbisk::ControllerSample> ring(1 + input.Byte() % 16);
    int index = input.Value<int32_t>();
    const size_t firstReply = input.Value<uint16_t>();
    const std::span<const uint8_t> records = input.Rest();
    const size_t split = std::min(firstReply, records.size());

    orbisk::Gen2SampleParser parser;
    parser.ResetRun();
    parser.Parse(records.data(), split, layout, ring, index);
    parser.Parse(records.data() + split, records.size() - split, layout, ring, index);
    parser.TakeProgramStarted();
    return 0;
}
