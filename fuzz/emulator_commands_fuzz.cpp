// The command parsers of the device emulators: bytes from a driver as the
// emulator's thread hands them over, in pieces, with the line going quiet and
// the clock ticking between them. The first byte chooses the device, the
// second the size of the pieces; each piece is followed by a byte that says
// how many milliseconds pass before the next.

#include "emulators/accessories/keyence_model.h"
#include "emulators/accessories/line_recorder_model.h"
#include "emulators/accessories/piezo_model.h"
#include "emulators/accessories/tc200_model.h"
#include "emulators/gen1/gen1_model.h"
#include "emulators/gen2/micro_tester_model.h"
#include "emulators/radds/radds_model.h"
#include "fuzz/fuzz_input.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Replies go nowhere: only the parsing and the machine behind it are fuzzed.
class DroppedReplies final : public emulators::ReplySink
{
public:
    void Send(std::string) override {}
};

using Factory = std::function<std::unique_ptr<emulators::DeviceModel>()>;

const std::vector<Factory>& Models()
{
    using namespace emulators;
    static const std::vector<Factory> models{
        [] { return std::make_unique<Gen1Model>(); },
        [] { return std::make_unique<Gen2Model>(); },
        [] { return std::make_unique<MicroTesterModel>(0); },
        [] { return std::make_unique<MicroTesterModel>(1); },
        [] { return std::make_unique<RaddsModel>(); },
        [] { return std::make_unique<PiezoModel>(); },
        [] { return std::make_unique<KeyenceModel>(); },
        [] { return std::make_unique<Tc200Model>(); },
        [] { return std::make_unique<LineRecorderModel>(); },
    };
    return models;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const std::unique_ptr<emulators::DeviceModel> model = Models()[input.Byte() % Models().size()]();
    const size_t piece = 1 + input.Byte() % 64;
    DroppedReplies out;
    int64_t nowMs = 1000;
    model->Tick(nowMs, out);
    while (!input.Empty()) {
        const std::span<const uint8_t> bytes = input.Bytes(piece);
        model->LineBaudRate(9600);
        model->Receive(fuzz::AsText(bytes.data(), bytes.size()), out);
        // At most a quarter of a second passes, a millisecond at a time as on the emulator's thread.
        for (int passed = input.Byte(); passed > 0; --passed) {
            if (passed == 1)
                model->QuietGap(out);
            model->Tick(++nowMs, out);
        }
    }
    model->QuietGap(out);
    return 0;
}
