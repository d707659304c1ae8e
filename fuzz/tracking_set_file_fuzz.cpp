// A tracking set file (.trk): its sections and the structure list at its end.
// A set that reads goes through the checks before tracking and is written back.

#include "fuzz/fuzz_input.h"
#include "review/object_data.h"
#include "review/tracking_set_checks.h"
#include "review/tracking_set_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratchFile("Input.trk", fuzz::AsText(data, size));
    review::objectdata structure;
    review::TrackingSet set;
    set.structure = &structure;
    if (!review::TrackingSetFileRead(path, set))
        return 0;
    review::CheckTrackingSet(false, set, nullptr, "");
    review::TrackingSetFileWrite((fuzz::ScratchFolder() / "Written.trk").string(), set);
    return 0;
}
