// The first-generation controller's sample block replies ("0?S"), two in a row
// so the counter and image wrap state is carried between them, at a firmware
// revision and with a motor scale from the input's first bytes. The scale is
// one the driver can have: 0.165 um, or 1.98 um over the threads per inch.

#include "devices/gen1/gen1_sample_parser.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const int32_t firmware = input.Value<uint16_t>();
    const bool renumber = (input.Byte() & 1) != 0;
    const uint8_t threads = input.Byte();
    const double scale = threads == 0 ? 0.165 : 1.98 / threads;
    const size_t firstReply = input.Value<uint16_t>();
    const std::string_view replies = input.RestAsText();
    const size_t split = std::min(firstReply, replies.size());

    orbisk::Gen1SampleParser parser;
    orbisk::Gen1SampleBlock block;
    for (const std::string_view reply : {replies.substr(0, split), replies.substr(split)}) {
        parser.Parse(reply, firmware, renumber, block);
        for (const orbisk::Gen1Record& record : block.records) {
            orbisk::Gen1PositionUm(record.xCount, block.shortRecords, firmware, scale);
            orbisk::Gen1PositionUm(record.yCount, block.shortRecords, firmware, scale);
        }
    }
    return 0;
}
