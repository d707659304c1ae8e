// The frames the driver sends to the second-generation controller, as the
// emulator reads them: bytes arrive in pieces, frames are taken as they
// complete and open-ended ones when the line goes quiet, and every argument is
// read as a number.

#include "emulators/gen2/gen2_frame_reader.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const size_t piece = 1 + input.Byte();
    emulators::Gen2FrameReader reader;
    emulators::Gen2Frame frame;
    auto takeFrames = [&](bool quiet) {
        while (reader.Next(frame, quiet)) {
            for (size_t i = 0; i <= frame.args.size(); ++i) {
                frame.IntArg(i);
                frame.RealArg(i);
            }
        }
    };
    while (!input.Empty()) {
        const std::span<const uint8_t> bytes = input.Bytes(piece);
        reader.Append(fuzz::AsText(bytes.data(), bytes.size()));
        takeFrames(false);
    }
    takeFrames(true);
    return 0;
}
